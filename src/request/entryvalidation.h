// The rules that judge what the clerk typed for one person, in the fixed order of the messages.
#pragma once

#include "personrecord.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <optional>

namespace request
{

// A field's value, or the message that rejects it.
struct FieldResult {
    QString value;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// ObtenerNumero: folio or relation word.
FieldResult obtenerNumero(const QString& folio, bool comparece, const QString& relation);

// ObtenerIdentificador: the identifier judged by the rules of its type.
FieldResult obtenerIdentificador(const QString& type, const QString& identifier);

// What the person editors hold when a command reads them.
struct PersonEditors {
    QString folio;             // LabeledEdit1
    bool comparece = false;    // CheckBox1
    QString relation;          // ComboBox4's text
    QString nombre;            // LabeledEdit2
    QString primerApellido;    // LabeledEdit3
    QString segundoApellido;   // LabeledEdit4
    QString identificador;     // LabeledEdit5
    QString tipo;              // ComboBox2's text
    QStringList documentItems; // ListBox1
    QString observaciones;     // Edit1
};

// ObtenerDatos: the record, or the first failing step's message.
struct ObtenerDatosResult {
    std::optional<TDatos> record;
    QString message;
};
ObtenerDatosResult ObtenerDatos(const PersonEditors& editors, const QStringList& listaIdentif);

// Key filters: the message refusing the character, or the empty text when it passes.
// `relationLocked`: ComboBox4 shows a relation word and is enabled.
QString folioKeyRefusal(QChar c, bool relationLocked);
QString nameKeyRefusal(QChar c);

// The identifier type of a person read from a workbook, from the identifier's length.
QString ObtenerTipoIdentif(const QString& identifier);

} // namespace request
