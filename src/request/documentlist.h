// The document list of the person being edited: parsing document entries in their three forms,
// merging an added type, removing selected items, collecting the record entries.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>
#include <optional>

namespace request
{

inline const QString kSinDocumentos = QStringLiteral("Sin Documentos");

// A count with a list of texts: one code (Cant_Doc) or the record entries (collectDocuments).
struct TCantDoc {
    std::int32_t Cantidad = 0;
    QStringList Lista;
};

// Parses a list item ("3 AB:x1"), a record entry ("3AB") or the marker. Every digit before the
// first ":" joins the count, blanks are skipped, other characters form the code. A count beyond
// the 32-bit range is held at 2147483647.
TCantDoc Cant_Doc(const QString& text);

// ObtenerDocumentos without its message: nothing when `items` is empty; the marker alone with 0
// when the first item is the marker; otherwise the record entries and their total (held at
// 2147483647).
std::optional<TCantDoc> collectDocuments(const QStringList& items);

// "Añadir" of `count` documents of the catalog line `line`, once the count is checked: a marker
// in first place is dropped, an item of the same code is replaced in place by the summed count,
// otherwise "<count> <line>" is appended. Returns the new items.
QStringList addDocumentItem(const QStringList& items, const QString& line, int count);

// "Añadir" with the chooser's text `chosen` and the count: a catalog line joins the list as
// addDocumentItem adds it; "Sin Documentos" becomes the whole list, only for a person who attends
// (it then closes the list to further additions); any other text is refused with its message.
struct DocumentAddition {
    QString message;         // not empty: show it, the list stays as it was
    QStringList items;       // the list afterwards
    bool closesList = false; // "Añadir" is disabled until the list changes otherwise
};
DocumentAddition addDocument(const QStringList& items, const QString& chosen, int count, bool comparece,
                             const QStringList& listaDocs);

// "Eliminar" on the list: the items left when the selected ones are removed.
QStringList removeSelectedItems(const QStringList& items, const QVector<bool>& selected);

// What the document editors show for a stored record (loading a grid row).
struct DocumentEditors {
    QStringList items;                  // ListBox1
    std::optional<QString> chooserText; // text to set on ComboBox1, nothing = leave it
    int spinValue = 1;                  // before the spin edit's own range is applied
};
// Each entry of `documentos` becomes one item, in order: its count and the line of its code in
// the request's category (`study`, see reference::catalogLineForCode); an entry of a code that
// category lacks adds nothing. So the items collect back into the same entries. The chooser and
// the count show the last entry.
DocumentEditors documentEditorsForRecord(const QStringList& documentos, const QStringList& listaDocs,
                                         bool study);
// What the document editors show once items are removed from the list, `kept` being what is
// left: the chooser and the count of the last item (the line of its code in the request's
// category), or an empty chooser and 1 when nothing is left.
DocumentEditors documentEditorsAfterRemoval(const QStringList& kept, const QStringList& listaDocs,
                                            bool study);

// Splits a workbook's column-F summary into record entries at every comma and undoes the
// summary's quoting: an entry that begins and ends with a blank (and is longer than one
// character) loses both and has its doubled blanks halved. An empty text gives one empty entry.
QStringList splitSummary(const QString& summary);

inline const QString kMsgTipoDocumento = QStringLiteral("El tipo de documento está incorrecto");
inline const QString kMsgDebeTenerDocumento = QStringLiteral("Debe tener algún documento");
inline const QString kMsgDebeHaberDocumento = QStringLiteral("Debe haber algún documento");

} // namespace request
