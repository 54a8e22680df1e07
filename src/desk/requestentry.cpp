/*
 * Puts persons into the request on screen, changes them and takes them out, stopping at the first
 * rule that refuses. A typed person is read from the editors, then passes the identifier, remark,
 * folio and earlier-sending checks before the request is touched. Changing, deleting and importing
 * copy the persons beforehand and leave that copy as a single undo step, stamped with the
 * request's change count. Undo works only while that count still matches, so a change made
 * elsewhere also makes the step stale.
 */
#include "desk/requestentry.h"

#include "desk/catalogs.h"
#include "desk/questions.h"
#include "import/personimport.h"
#include "reference/counting.h"
#include "request/remarkwarnings.h"
#include "request/requestmodel.h"
#include "request/tableediting.h"
#include "workbook/requestform.h"

namespace desk
{

namespace
{

// The 30 is written into the text, while putRead stops on m_request.full(): the two have to agree.
const QString kMsgMasDeTreinta =
    QStringLiteral("El documento tiene más de 30 personas: solo se leyeron las 30 primeras, "
                   "las demás no se leyeron.");

const QString kMsgNadaQueDeshacer = QStringLiteral("No hay nada que deshacer.");

using reference::countText;

// The sentence puts "la" before `what`, so it must be a feminine noun; it is decoded as UTF-8
// because of its accents.
QString personsUndone(const char* what, int count)
{
    return QStringLiteral("Se deshizo la %1 de %2.")
        .arg(QString::fromUtf8(what), countText(count, "persona", "personas"));
}

} // namespace

// The request, questions and catalogs are held by reference and must outlive this object. The
// identifier types are looked up at each read, which is why the catalogs may be filled after
// construction.
RequestEntry::RequestEntry(request::RequestModel& request, Questions& questions, const Catalogs& catalogs,
                           Hooks hooks)
    : m_request(request), m_questions(questions), m_catalogs(catalogs), m_hooks(std::move(hooks))
{
}

// On success `fault` is left as it was, and on refusal `datos` is, so callers give both a starting
// value.
bool RequestEntry::read(const request::PersonEditors& editors, request::TDatos* datos,
                        request::PersonField* fault)
{
    const request::ObtenerDatosResult result = request::ObtenerDatos(editors, m_catalogs.identifierTypes);
    if (!result.record) {
        m_questions.inform(result.message);
        *fault = result.field;
        return false;
    }
    *datos = *result.record;
    return true;
}

void RequestEntry::rememberForUndo(std::vector<request::TDatos> before, QString message, Undone rows)
{
    // The change count is taken here, so this must be called after the command has changed the
    // request; called earlier, the step would look stale at once. It overwrites any older step.
    m_undo = UndoStep{std::move(before), std::move(message), rows, m_request.changes()};
}

std::optional<RequestEntry::Undone> RequestEntry::undo()
{
    std::optional<UndoStep> step;
    // The swap empties m_undo before anything is checked: a step is used once, and a stale one is
    // dropped as well.
    step.swap(m_undo);
    if (!step || step->changesAfter != m_request.changes()) {
        m_questions.inform(kMsgNadaQueDeshacer);
        return std::nullopt;
    }
    m_request.clear();
    m_request.appendAll(step->before);
    m_questions.inform(step->message);
    // After an undone import this holds -1 and -1, which differs from nullopt, the answer when
    // nothing was undone.
    return step->rows;
}

void RequestEntry::putRead(const std::vector<request::TDatos>& persons)
{
    // Another request takes the place of the one the last command changed.
    m_undo.reset();
    // Each person is compared with those already appended, so the first holder of a repeated
    // identifier stays. Fullness is tested first: a person beyond the limit brings the limit
    // message even when the identifier is a repeat.
    for (const request::TDatos& datos : persons) {
        if (m_request.full()) {
            m_questions.inform(kMsgMasDeTreinta);
            break;
        }
        if (identifierRow(datos, false, -1) == -1)
            m_request.append(datos);
    }
}

int RequestEntry::identifierRow(const request::TDatos& datos, bool modifying, int currentRow)
{
    const int row = request::Pertenece(m_request.TablaDatos(), datos, modifying, currentRow);
    // When modifying, the row found may be the person's own, so replace judges it and gives its
    // own message.
    if (!modifying && row != -1)
        m_questions.inform(request::kMsgIdentificadorRepetido);
    return row;
}

bool RequestEntry::remarkMayShrink(const request::TDatos& datos, const QString& earlierLine, bool modifying)
{
    if (datos.Observaciones.isEmpty())
        return true;
    // The folio is part of the line: changing folio 12 to 13 under the same remark makes a
    // different line, which is measured again.
    const QString line = workbook::remarkLine(datos.Numero, datos.Observaciones);
    // The order matters: an unchanged line or an unset hook settles it before the hook is called,
    // and the clerk is asked only when the line does not fit.
    return line == earlierLine || !m_hooks.remarkFits || m_hooks.remarkFits(line) ||
           m_questions.askYesNoDefaultNo(request::remarkTooLongQuestion(modifying));
}

bool RequestEntry::folioMayRepeat(const request::TDatos& datos, int ownRow)
{
    const int row = request::folioRow(m_request.TablaDatos(), datos, ownRow);
    // "Sí" gives two persons one folio number: Enter keeps them apart.
    return row == -1 || m_questions.askYesNoDefaultNo(request::folioRepeatedQuestion(datos.Numero, row));
}

bool RequestEntry::maySendAgain(const request::TDatos& datos, const QString& previousIdentifier,
                                registry::SendingCommand command)
{
    return !m_hooks.maySendAgain || m_hooks.maySendAgain(datos, previousIdentifier, command);
}

RequestEntry::Outcome RequestEntry::add(const request::PersonEditors& editors)
{
    using request::PersonField;
    // Checked before the editors are read, so a full request is reported without finding fault
    // with any field.
    if (m_request.full()) {
        m_questions.inform(request::kMsgTablaCompleta);
        return {};
    }
    request::TDatos datos;
    PersonField fault = PersonField::None;
    if (!read(editors, &datos, &fault))
        return {false, fault};
    if (identifierRow(datos, false, -1) != -1)
        return {false, PersonField::Identificador};
    if (!remarkMayShrink(datos, QString(), false))
        return {false, PersonField::Observaciones};
    if (!folioMayRepeat(datos, -1))
        return {false, PersonField::Folio};
    if (!maySendAgain(datos, QString(), registry::SendingCommand::Add))
        return {false, PersonField::Identificador};
    return {m_request.append(datos), PersonField::None};
}

RequestEntry::Outcome RequestEntry::replace(int row, const request::PersonEditors& editors)
{
    using request::PersonField;
    if (row < 0 || row >= m_request.CantFilas())
        return {};
    request::TDatos datos;
    PersonField fault = PersonField::None;
    if (!read(editors, &datos, &fault))
        return {false, fault};
    // Finding no row, or this same row, is fine; only another person's row refuses the change.
    const int found = identifierRow(datos, true, row);
    if (found != -1 && found != row) {
        m_questions.inform(request::kMsgModificarRepetido);
        return {false, PersonField::Identificador};
    }
    // This refers to the person still in the request, so the old remark line has to be built
    // before the replacement below.
    const request::TDatos& earlier = m_request.person(row);
    if (!remarkMayShrink(datos, workbook::remarkLine(earlier.Numero, earlier.Observaciones), true))
        return {false, PersonField::Observaciones};
    if (!folioMayRepeat(datos, row))
        return {false, PersonField::Folio};
    // The person of this row already had this identifier: only a new one is asked about.
    if (!maySendAgain(datos, m_request.person(row).Identificador, registry::SendingCommand::Modify))
        return {false, PersonField::Identificador};
    // Copied before the replacement, since undo restores the whole list and not just one row.
    std::vector<request::TDatos> before = m_request.TablaDatos();
    m_request.replace(row, datos);
    // The clerk counts the rows from 1.
    rememberForUndo(std::move(before),
                    QStringLiteral("Se deshizo la modificación de la fila %1.").arg(row + 1),
                    Undone{row, row});
    return {true, PersonField::None};
}

std::optional<int> RequestEntry::remove(int top, int bottom, int currentRow)
{
    const request::DeletionPlan plan = request::planDeletion(m_request.rowCount(), top, bottom, currentRow);
    if (!plan.message.isEmpty()) {
        m_questions.inform(plan.message);
        return std::nullopt;
    }
    std::vector<request::TDatos> before = m_request.TablaDatos();
    m_request.remove(plan.first, plan.count);
    // A plan that removes nobody leaves the earlier undo step in place. Otherwise the range is
    // inclusive: first 4 and count 3 give rows 4 to 6.
    if (plan.count > 0)
        rememberForUndo(std::move(before), personsUndone("eliminación", plan.count),
                        Undone{plan.first, plan.first + plan.count - 1});
    return plan.count;
}

RequestEntry::Imported RequestEntry::addImported(const import::ImportPlan& plan)
{
    // The persons go in as one change of the request: one grid update, one draft.
    std::vector<request::TDatos> before = m_request.TablaDatos();
    const int added = m_request.appendAll(plan.persons());
    // The default Undone has no rows, because undoing an import takes rows out and leaves none to
    // point at.
    if (added > 0)
        rememberForUndo(std::move(before), personsUndone("incorporación", added), Undone{});
    // Counted against all the plan's rows, not just the persons offered: 10 rows with 7 added
    // leave 3 out.
    return Imported{added, static_cast<int>(plan.rows.size()) - added};
}

QString RequestEntry::Imported::message() const
{
    // One person and one row have their own wording because the Spanish verb changes too; zero
    // added takes the plural.
    QString text =
        added == 1
            ? QStringLiteral("Se agregó 1 persona a la solicitud")
            : QStringLiteral("Se agregaron %1 a la solicitud").arg(countText(added, "persona", "personas"));
    if (leftOut == 0)
        text += QStringLiteral("; no quedó fuera ninguna fila.");
    else
        text += leftOut == 1
                    ? QStringLiteral("; 1 fila quedó fuera.")
                    : QStringLiteral("; %1 quedaron fuera.").arg(countText(leftOut, "fila", "filas"));
    return text;
}

} // namespace desk
