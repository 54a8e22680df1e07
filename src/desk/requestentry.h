// The clerk's commands on the persons of the request on screen: "Agregar" and "Modificar" with the
// person the editors hold, "Eliminar" on the grid's rows, and the rows of an imported list added
// as one change. The window reads its editors, calls these and shows the outcome.
#pragma once

#include "register/registerrows.h"
#include "request/entryvalidation.h"
#include "request/personrecord.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace import
{
struct ImportPlan;
}
namespace request
{
class RequestModel;
}

namespace desk
{

class Questions;
struct Catalogs;

class RequestEntry
{
  public:
    struct Hooks {
        // Whether a person the register knows as sent within the time worth a question may go in
        // ("No" the default); `previousIdentifier` is the one the person already had, not asked
        // about again. Unset: every person may.
        std::function<bool(const request::TDatos&, const QString& previousIdentifier,
                           registry::SendingCommand)>
            maySendAgain;
        // Whether a remark line ("<folio>- <remark>") is printed at the form's size on its line of
        // the printed form. Unset: every line fits.
        std::function<bool(const QString& line)> remarkFits;
    };

    // The persons go into `request`, judged against `catalogs` (which may be filled later).
    RequestEntry(request::RequestModel& request, Questions& questions, const Catalogs& catalogs,
                 Hooks hooks = {});

    // What "Agregar" or "Modificar" came to: whether the person went in, and when not, the editor
    // the clerk goes back to (None when the refusal is about no field, or there was nothing to do).
    struct Outcome {
        bool done = false;
        request::PersonField fault = request::PersonField::None;
        explicit operator bool() const { return done; }
    };
    // "Agregar": the person `editors` hold goes into the next row, unless the request is full, the
    // editors are refused, the identifier is already in the request, or the clerk answers "No"
    // about a remark too wide for its line, a repeated folio number or an earlier sending. Done
    // when the person went in; otherwise the clerk has been told or asked.
    Outcome add(const request::PersonEditors& editors);
    // "Modificar": the person of row `row` becomes the one `editors` hold, by the same rules; the
    // remark line and the identifier the person already had are not asked about again. Not done
    // for no row (-1) and whenever "Agregar" would refuse. Can be undone.
    Outcome replace(int row, const request::PersonEditors& editors);
    // "Eliminar" on the grid: the rows top..bottom selected (-1 for both when none), `currentRow`
    // current. How many persons went; nothing when the clerk was told why none could. Can be
    // undone.
    std::optional<int> remove(int top, int bottom, int currentRow);

    // A request read from a file or a draft: its persons go into the request, emptied before, in
    // their order; a repeated identifier is told and left out, and when the request is full the
    // clerk is told once and the rest is left out.
    void putRead(const std::vector<request::TDatos>& persons);

    // The rows an undo gave back: those it put back in place (first..last), or none (-1) when it
    // took rows out.
    struct Undone {
        int first = -1;
        int last = -1;
    };
    // Ctrl+Z: the persons go back to what they were before the last "Modificar", "Eliminar" or
    // imported "Agregar", one level, and the clerk is told what was undone ("Se deshizo la
    // eliminación de 2 personas."). Only while the persons have not changed since that command in
    // any other way (a typed "Agregar", a request opened, saved, emptied or replaced): otherwise,
    // and after an undo, there is nothing to undo and the clerk is told so.
    std::optional<Undone> undo();

    // The duplicate-identifier rule on the request (see request::Pertenece): the row of the person
    // holding `datos`' identifier, -1 when there is none. When adding, a row found is told.
    int identifierRow(const request::TDatos& datos, bool modifying, int currentRow);

    // The correct rows of an imported list go in as one change, as many as there is room for.
    struct Imported {
        int added = 0;
        int leftOut = 0; // rows of the list that did not go in
        // "Se agregaron 3 personas a la solicitud; 2 filas quedaron fuera."
        QString message() const;
    };
    Imported addImported(const import::ImportPlan& plan);

  private:
    // The person `editors` hold; false when they are refused (the clerk told why), `fault` then
    // the field at fault.
    bool read(const request::PersonEditors& editors, request::TDatos* datos, request::PersonField* fault);
    // Keeps `before`, the persons as they were before a command that just changed them, for undo.
    void rememberForUndo(std::vector<request::TDatos> before, QString message, Undone rows);
    bool remarkMayShrink(const request::TDatos& datos, const QString& earlierLine, bool modifying);
    bool folioMayRepeat(const request::TDatos& datos, int ownRow);
    bool maySendAgain(const request::TDatos& datos, const QString& previousIdentifier,
                      registry::SendingCommand command);

    request::RequestModel& m_request;
    Questions& m_questions;
    const Catalogs& m_catalogs;
    Hooks m_hooks;

    struct UndoStep {
        std::vector<request::TDatos> before;
        QString message;
        Undone rows;
        quint64 changesAfter = 0; // the request's count of changes once the command was done
    };
    std::optional<UndoStep> m_undo;
};

} // namespace desk
