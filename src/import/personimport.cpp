// Making persons of a list's rows and judging them.
#include "import/personimport.h"

#include "reference/catalog.h"
#include "reference/identifiertypes.h"
#include "reference/wholenumber.h"
#include "request/documentlist.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <optional>
#include <span>

namespace import
{
namespace
{

const QString kMsgTipoDesconocido =
    QStringLiteral("No se sabe el tipo del identificador «%1»: indíquelo en una columna «Tipo»");
const QString kMsgDocumentoDesconocido =
    QStringLiteral("El documento «%1» no está entre los documentos de esta solicitud");
const QString kMsgRelacionDesconocida = QStringLiteral("La relación «%1» no es ninguna de: %2");
const QString kMsgComparece = QStringLiteral("En «Comparece», «%1» no es «Sí» ni «No»");

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// The relation word `text` stands for (case ignored), spelled as the list spells it.
std::optional<QString> relationWord(const QString& text)
{
    for (const QString& word : request::kRelationWords)
        if (text.compare(word, Qt::CaseInsensitive) == 0)
            return word;
    return std::nullopt;
}

// "Sí" / "No" and the ways spreadsheets write them; nothing for an unknown value.
std::optional<bool> truthOf(const QString& text)
{
    const QString key = headerKey(text);
    if (key == u"si" || key == u"s" || key == u"x" || key == u"1" || key == u"verdadero" || key == u"true")
        return true;
    if (key == u"no" || key == u"n" || key == u"0" || key == u"falso" || key == u"false")
        return false;
    return std::nullopt;
}

// The identifier type written in a "Tipo" cell, spelled as the list of types spells it; the text
// itself when it is none of them (the validation then refuses it).
QString typeOf(const QString& text, const QStringList& types)
{
    if (namesIdentityCard(text))
        return reference::kCarneIdentidad;
    const QString key = headerKey(text);
    for (const QString& type : types)
        if (headerKey(type) == key)
            return type;
    return text;
}

// The type an identifier's shape gives: 11 digits, or A, B or C and 6 digits.
QString typeOfShape(const QString& identifier)
{
    const bool digits = std::all_of(identifier.begin(), identifier.end(), isAsciiDigit);
    if (identifier.size() == 11 && digits)
        return reference::kCarneIdentidad;
    if (identifier.size() == 7 && (identifier[0] == u'A' || identifier[0] == u'B' || identifier[0] == u'C') &&
        std::all_of(identifier.begin() + 1, identifier.end(), isAsciiDigit))
        return reference::kPasaporteCubano;
    return QString();
}

// A catalog line's description: between its first ":" and its category digit.
QString descriptionOfLine(const QString& line)
{
    const qsizetype colon = line.indexOf(u':');
    return colon < 0 ? QString() : line.mid(colon + 1, line.size() - colon - 2);
}

struct Documents {
    QStringList entries; // "<count><code>", or the marker alone
    QString unknown;     // the first text not found among the offered documents
    bool singleWithoutCount = false;
};

// Reads a documents cell against the lines of the request's category.
Documents readDocuments(const QString& cell, const QStringList& offered)
{
    Documents documents;
    if (headerKey(cell) == headerKey(request::kSinDocumentos)) {
        documents.entries = {request::kSinDocumentos};
        return documents;
    }
    QStringList codes;
    std::vector<qint64> counts;
    bool anyCount = false;
    static const QRegularExpression separators(QStringLiteral("[,;\\n]"));
    const QStringList pieces = cell.split(separators);
    for (const QString& raw : pieces) {
        const QString piece = raw.trimmed();
        if (piece.isEmpty())
            continue;
        qsizetype digits = 0;
        while (digits < piece.size() && isAsciiDigit(piece[digits]))
            ++digits;
        const QString name = piece.mid(digits).trimmed();
        qint64 count = 1;
        if (digits > 0) {
            anyCount = true;
            const std::optional<std::int32_t> value = reference::toInt32(piece.left(digits));
            count = value.value_or(0);
        }
        QString code;
        const QString key = headerKey(name);
        for (const QString& line : offered) {
            const QString lineCode = reference::codeOfLine(line);
            if (lineCode.compare(name, Qt::CaseInsensitive) == 0 ||
                (!key.isEmpty() && headerKey(descriptionOfLine(line)) == key)) {
                code = lineCode;
                break;
            }
        }
        if (code.isEmpty()) {
            documents.unknown = piece;
            return documents;
        }
        const qsizetype at = codes.indexOf(code);
        if (at >= 0) {
            counts[static_cast<std::size_t>(at)] += count;
        } else {
            codes.push_back(code);
            counts.push_back(count);
        }
    }
    for (qsizetype k = 0; k < codes.size(); ++k) {
        const qint64 count = counts[static_cast<std::size_t>(k)];
        documents.entries.push_back(QString::number(count > INT32_MAX ? 0 : count) + codes.at(k));
    }
    documents.singleWithoutCount = codes.size() == 1 && !anyCount;
    return documents;
}

// The words that belong to the surname word after them.
bool isParticle(const QString& word)
{
    static const QStringList particles = {QStringLiteral("de"),  QStringLiteral("del"),  QStringLiteral("la"),
                                          QStringLiteral("las"), QStringLiteral("los"),  QStringLiteral("y"),
                                          QStringLiteral("san"), QStringLiteral("santa")};
    return particles.contains(word, Qt::CaseInsensitive);
}

// An identity card's number as a spreadsheet keeps it in a number cell: ten digits, its leading
// zero dropped. The number with the zero when that makes a valid card.
std::optional<QString> withLeadingZero(const QString& identifier)
{
    if (identifier.size() != 10 || !std::all_of(identifier.begin(), identifier.end(), isAsciiDigit))
        return std::nullopt;
    const QString card = QStringLiteral("0") + identifier;
    if (!request::obtenerIdentificador(reference::kCarneIdentidad, card).ok())
        return std::nullopt;
    return card;
}

struct RowCells {
    std::array<QString, kFieldCount> cells;
    bool surnamesUnclear = false; // "Apellidos" could not be split
};

// The cells of a row by field, "Apellidos" split into the two surnames when they have no column
// of their own, every cell on one line.
RowCells cellsOf(const ListRow& row, const ColumnMapping& mapping)
{
    RowCells read;
    std::array<QString, kFieldCount>& cells = read.cells;
    for (int field = 0; field < kFieldCount; ++field) {
        const int column = mapping.columns[static_cast<std::size_t>(field)];
        if (column >= 0 && column < row.cells.size())
            cells[static_cast<std::size_t>(field)] = request::oneLine(row.cells.at(column)).trimmed();
    }
    auto at = [&cells](Field field) -> QString& { return cells[static_cast<std::size_t>(field)]; };
    const QString surnames = at(Field::Apellidos).simplified();
    if (!surnames.isEmpty() && at(Field::PrimerApellido).isEmpty() && at(Field::SegundoApellido).isEmpty()) {
        if (const auto split = splitSurnames(surnames)) {
            at(Field::PrimerApellido) = split->first;
            at(Field::SegundoApellido) = split->second;
        } else {
            // Shown whole, for the clerk to split.
            at(Field::PrimerApellido) = surnames;
            read.surnamesUnclear = true;
        }
    }
    return read;
}

struct Judged {
    request::TDatos person;
    QString problem;
    bool zeroAdded = false; // the identity card got its leading zero
    QString attends;        // "Sí" or "No" once the folio is judged
};

// A person with only its folio, names and identifier of `datos` that passes the later steps, to
// learn whether an earlier step fails: its message, or nothing.
QString earlierProblem(const request::TDatos& datos, const ImportContext& context, bool names)
{
    request::TDatos probe = datos;
    if (!names) {
        probe.PrimerApellido = QStringLiteral("a");
        probe.SegundoApellido.clear();
        probe.Identificador = QStringLiteral("a");
    }
    probe.TipoIdentif = reference::kOtroPasaporte;
    probe.Documentos = {request::kSinDocumentos};
    probe.CantDoc = 0;
    const request::ObtenerDatosResult earlier = request::judgeRecord(probe, context.rules);
    return earlier.record ? QString() : earlier.message;
}

Judged judgeRow(RowCells& read, bool titledAsCard, const ImportContext& context, const QStringList& offered)
{
    std::array<QString, kFieldCount>& cells = read.cells;
    auto at = [&cells](Field field) -> QString& { return cells[static_cast<std::size_t>(field)]; };
    Judged judged;
    request::TDatos& datos = judged.person;

    // The folio or the relation word, and whether the person attends.
    QString folio = at(Field::Folio);
    QString relation;
    if (const auto word = relationWord(folio)) {
        relation = *word;
        folio.clear();
    }
    if (const QString written = at(Field::Relacion); !written.isEmpty()) {
        const auto word = relationWord(written);
        if (!word) {
            judged.problem =
                kMsgRelacionDesconocida.arg(written, request::kRelationWords.join(QStringLiteral(", ")));
            return judged;
        }
        relation = *word;
    }
    bool comparece = !folio.isEmpty();
    if (const QString written = at(Field::Comparece); !written.isEmpty()) {
        const std::optional<bool> truth = truthOf(written);
        if (!truth) {
            judged.problem = kMsgComparece.arg(written);
            return judged;
        }
        comparece = *truth;
    }
    // With neither a folio nor a relation word, the person is judged as typed with "Comparece"
    // unticked, unless the list says the person attends.
    const request::FieldResult numero = request::obtenerNumero(folio, comparece, relation);
    if (!numero.ok()) {
        judged.problem = numero.error;
        return judged;
    }
    datos.Numero = numero.value;
    datos.Comparece = comparece;
    judged.attends = comparece ? QStringLiteral("Sí") : QStringLiteral("No");

    datos.Nombre = at(Field::Nombre);
    datos.PrimerApellido = at(Field::PrimerApellido);
    datos.SegundoApellido = at(Field::SegundoApellido);
    datos.Identificador = at(Field::Identificador);
    if (read.surnamesUnclear) {
        // In the first surname's place among the steps: after the folio and the name.
        const QString earlier = earlierProblem(datos, context, false);
        judged.problem = earlier.isEmpty() ? kMsgReviseApellidos : earlier;
        return judged;
    }
    if (!at(Field::Tipo).isEmpty())
        datos.TipoIdentif = typeOf(at(Field::Tipo), context.rules.listaIdentif);
    else if (titledAsCard)
        datos.TipoIdentif = reference::kCarneIdentidad;
    else
        datos.TipoIdentif = typeOfShape(datos.Identificador);
    if (at(Field::Tipo).isEmpty())
        at(Field::Tipo) = datos.TipoIdentif; // kept for the list of rows left out
    if (datos.TipoIdentif == reference::kCarneIdentidad) {
        if (const std::optional<QString> card = withLeadingZero(datos.Identificador.trimmed())) {
            datos.Identificador = *card;
            at(Field::Identificador) = *card;
            judged.zeroAdded = true;
        }
    }

    const Documents documents = readDocuments(at(Field::Documentos), offered);
    datos.Documentos = documents.unknown.isEmpty() ? documents.entries : QStringList();
    const QString cantidad = at(Field::Cantidad);
    if (cantidad.isEmpty()) {
        datos.CantDoc = 0;
        for (const QString& entry : datos.Documentos)
            if (entry != request::kSinDocumentos)
                datos.CantDoc += request::Cant_Doc(entry).Cantidad;
    } else {
        const std::optional<std::int32_t> value = reference::toInt32(cantidad);
        datos.CantDoc = value.value_or(-1);
        if (value && documents.singleWithoutCount && datos.Documentos.size() == 1)
            datos.Documentos[0] =
                QString::number(*value) + request::Cant_Doc(datos.Documentos[0]).Lista.value(0);
    }
    datos.Observaciones = at(Field::Observaciones);

    if (datos.TipoIdentif.isEmpty()) {
        // The type is asked for in its place among the steps: after the folio, the names and the
        // identifier, before the documents.
        const QString earlier = earlierProblem(datos, context, true);
        judged.problem = earlier.isEmpty() ? kMsgTipoDesconocido.arg(datos.Identificador.trimmed()) : earlier;
        return judged;
    }
    const request::ObtenerDatosResult result = request::judgeRecord(datos, context.rules);
    if (result.record) {
        datos = *result.record;
        return judged;
    }
    judged.problem = result.message;
    if (result.refusal == request::Refusal::NoDocuments && !documents.unknown.isEmpty())
        judged.problem = kMsgDocumentoDesconocido.arg(documents.unknown);
    return judged;
}

QString csvCell(const QString& text)
{
    QString cell = text;
    // A cell a spreadsheet would take for a formula is written as text.
    if (!cell.isEmpty() && (cell[0] == u'=' || cell[0] == u'+' || cell[0] == u'@'))
        cell.prepend(u'\'');
    if (cell.contains(u';') || cell.contains(u'"') || cell.contains(u'\n') || cell.contains(u'\r') ||
        cell != cell.trimmed())
        return u'"' + cell.replace(u'"', QStringLiteral("\"\"")) + u'"';
    return cell;
}

} // namespace

std::optional<std::pair<QString, QString>> splitSurnames(const QString& surnames)
{
    const QStringList words = surnames.simplified().split(u' ', Qt::SkipEmptyParts);
    QStringList found;
    QStringList pending; // particles waiting for their word
    for (const QString& word : words) {
        pending.push_back(word);
        if (!isParticle(word)) {
            found.push_back(pending.join(u' '));
            pending.clear();
        }
    }
    if (!pending.isEmpty() || found.isEmpty() || found.size() > 2)
        return std::nullopt;
    return std::pair{found.at(0), found.value(1)};
}

int ImportPlan::count(RowStatus status) const
{
    return static_cast<int>(std::count_if(rows.begin(), rows.end(),
                                          [status](const ImportedRow& row) { return row.status == status; }));
}

std::vector<request::TDatos> ImportPlan::persons() const
{
    std::vector<request::TDatos> persons;
    for (const ImportedRow& row : rows)
        if (row.status == RowStatus::Correct)
            persons.push_back(row.person);
    return persons;
}

ImportPlan judgeList(const ListSheet& sheet, const ColumnMapping& mapping, const ImportContext& context)
{
    ImportPlan plan;
    const QStringList offered =
        reference::documentTypesForCategory(context.rules.listaDocs, context.rules.studyDocuments);
    const int onScreen = static_cast<int>(context.onScreen.size());
    const int free = std::max(0, request::kMaxPersons - onScreen);
    int accepted = 0;
    const bool titledAsCard = identifierTitledAsCard(sheet, mapping);
    // The correct persons so far, and where each identifier first appears among them.
    std::vector<request::TDatos> taken;
    QHash<QString, std::size_t> takenAt;
    for (const ListRow& listRow : sheet.rows) {
        if (listRow.number <= mapping.headerRow)
            continue; // the header row and the titles above it
        ImportedRow row;
        row.rowNumber = listRow.number;
        RowCells read = cellsOf(listRow, mapping);
        Judged judged = judgeRow(read, titledAsCard, context, offered);
        row.cells = std::move(read.cells);
        row.attends = judged.attends;
        if (judged.problem.isEmpty()) {
            // The one duplicate rule, against the request and against the rows taken before.
            const request::TDatos& person = judged.person;
            const bool onRequest = request::Pertenece(context.onScreen, person, false, -1) != -1;
            const auto earlier = takenAt.constFind(person.Identificador);
            const bool inList = earlier != takenAt.constEnd() &&
                                request::Pertenece(std::span(&taken[*earlier], 1), person, false, -1) != -1;
            if (onRequest || inList)
                judged.problem = request::kMsgIdentificadorRepetido;
        }
        row.person = judged.person;
        if (!judged.problem.isEmpty()) {
            row.status = RowStatus::Refused;
            row.result = judged.problem;
        } else {
            if (!takenAt.contains(row.person.Identificador))
                takenAt.insert(row.person.Identificador, taken.size());
            taken.push_back(row.person);
            const bool fits = accepted++ < free;
            row.status = fits ? RowStatus::Correct : RowStatus::NoRoom;
            row.result = fits ? (judged.zeroAdded ? kResultZeroAdded : kResultCorrect) : kResultNoRoom;
        }
        plan.rows.push_back(std::move(row));
    }
    return plan;
}

QByteArray remainingRowsCsv(const ImportPlan& plan)
{
    const Field written[] = {Field::Folio,          Field::Relacion,        Field::Nombre,
                             Field::PrimerApellido, Field::SegundoApellido, Field::Tipo,
                             Field::Identificador,  Field::Documentos,      Field::Cantidad,
                             Field::Observaciones,  Field::Comparece};
    QString text;
    auto line = [&text](const QStringList& cells) {
        for (qsizetype k = 0; k < cells.size(); ++k) {
            if (k > 0)
                text += u';';
            text += csvCell(cells.at(k));
        }
        text += QStringLiteral("\r\n");
    };
    QStringList header;
    for (const Field field : written)
        header.push_back(fieldTitle(field));
    header.push_back(QStringLiteral("Resultado"));
    line(header);
    for (const ImportedRow& row : plan.rows) {
        if (row.status == RowStatus::Correct)
            continue;
        QStringList cells;
        for (const Field field : written)
            cells.push_back(row.cell(field));
        cells.push_back(row.result);
        line(cells);
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace import
