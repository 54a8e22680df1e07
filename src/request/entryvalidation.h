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
    // The refusal is about the "Comparece" box, not the text of the field.
    bool aboutComparece = false;
    bool ok() const { return error.isEmpty(); }
};

// The words that stand in place of the folio of a person who does not attend.
inline const QStringList kRelationWords = {QStringLiteral("Menor"), QStringLiteral("Fam"),
                                           QStringLiteral("Poder")};

// A field's text as the request keeps it: without blanks (spaces, tabs, line breaks) at either
// end. Every field is read through it, whether typed, pasted or recovered from a draft.
QString fieldText(const QString& text);

// A text pasted or dropped into a one-line editor: every line break (CR, LF or CR LF) and every
// tab becomes one blank.
QString oneLine(const QString& text);

// ObtenerNumero: folio or relation word. The folio is a whole decimal number, an optional sign
// and digits, read without its blanks at either end; the value kept is that text.
FieldResult obtenerNumero(const QString& folio, bool comparece, const QString& relation);

// Whether a stored Numero goes back into the folio editor (a whole number) rather than the
// relation list, when its row is loaded.
bool isFolioNumber(const QString& numero);

// ObtenerIdentificador: the identifier, without its blanks at either end, judged by the rules of
// its type. An identity card is eleven decimal digits whose first six are a date YYMMDD (a month
// 01 to 12 and a day that month has, 29 February in any year); a Cuban passport an "A", "B" or
// "C" and six decimal digits.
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

// The person editors, each named once: the field a refusal is about, for the window to put the
// clerk back in it.
enum class PersonField {
    None,            // no field: the record was accepted, or the refusal is about none of them
    Folio,           // LabeledEdit1
    Comparece,       // CheckBox1
    Nombre,          // LabeledEdit2
    PrimerApellido,  // LabeledEdit3
    SegundoApellido, // LabeledEdit4
    Identificador,   // LabeledEdit5
    TipoIdentif,     // ComboBox2
    Documentos,      // the document chooser ComboBox1, from which the list is filled
    Observaciones,   // Edit1
};

// Whether "Comparece" goes ticked as the clerk types `folio` into its editor: a folio means the
// person attends; an editor emptied again leaves the relation list to choose from.
bool compareceForTypedFolio(const QString& folio);

// Which refusal a result is, where a caller must tell one apart from the others.
enum class Refusal {
    None,        // the record was accepted
    NoDocuments, // "Debe haber algún documento": the person holds no document
    Other,       // any other step's refusal
};

// ObtenerDatos: the record, or the first failing step's message, its kind and the field at fault.
struct ObtenerDatosResult {
    std::optional<TDatos> record;
    QString message;
    Refusal refusal = Refusal::None;
    PersonField field = PersonField::None;
};
ObtenerDatosResult ObtenerDatos(const PersonEditors& editors, const QStringList& listaIdentif);

// What a stored person (one recovered from a draft) is judged against.
struct RecordRules {
    QStringList listaIdentif; // the identifier types
    QStringList listaDocs;    // the document catalog, every category
    bool studyDocuments = false;
};

// Judges a stored person by the rules ObtenerDatos applies to typed entry, in the same order:
// the folio (or relation word; a person read from a saved request keeps its folio with the box
// unticked), the names, the identifier and its type, then the documents: each one of the
// catalog's types of the request's category (or "Sin Documentos" alone) and CantDoc their sum.
// Returns the record as the table keeps it (its fields without outer blanks), or the message.
ObtenerDatosResult judgeRecord(const TDatos& stored, const RecordRules& rules);

// No organisation chosen, and one the catalog does not hold.
inline const QString kMsgOrganismoVacio = QStringLiteral("Elija el organismo");
inline const QString kMsgOrganismo = QStringLiteral("El organismo está incorrecto");
inline const QString kMsgCantidadDocumentos =
    QStringLiteral("La cantidad de documentos no corresponde con los documentos");

// Key filters: the message refusing the character, or the empty text when it passes.
// `relationLocked`: ComboBox4 shows a relation word and is enabled.
QString folioKeyRefusal(QChar c, bool relationLocked);
QString nameKeyRefusal(QChar c);

// The identifier type of a person read from a workbook, from the identifier's length.
QString ObtenerTipoIdentif(const QString& identifier);

} // namespace request
