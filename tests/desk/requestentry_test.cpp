// "Agregar", "Modificar" and "Eliminar" on the request, and the rows of an imported list, decided by
// the desk: which persons go in, what the clerk is asked and told, and in which order.
#include "desk/catalogs.h"
#include "desk/requestentry.h"
#include "import/personimport.h"
#include "reference/identifiertypes.h"
#include "request/remarkwarnings.h"
#include "request/requestmodel.h"
#include "request/tableediting.h"
#include "support/scriptedquestions.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace
{

// The same document shows up in two forms: the editors' item is "2 " followed by this whole line,
// while a stored person keeps "2AB", the count and the part before the colon.
const QString kAB = QStringLiteral("AB:Acta de nacimiento1");
// The longest remark line the tests' measure lets fit.
constexpr int kRemarkRoom = 40;

// One call of the maySendAgain hook, kept so that a test can check whether the register was asked,
// about whom and for which command.
struct Sent {
    QString identifier;
    QString previousIdentifier;
    registry::SendingCommand command;
};

// Editors that pass the validation when the passport is well formed, so a case changes just what
// it tests: folio, passport or remark. The remark is empty by default and so raises no question.
request::PersonEditors editors(const QString& folio, const QString& passport,
                               const QString& remark = QString())
{
    request::PersonEditors e;
    e.folio = folio;
    e.comparece = true;
    e.nombre = QStringLiteral("Ana");
    e.primerApellido = QStringLiteral("Ruiz");
    e.identificador = passport;
    e.tipo = reference::kPasaporteCubano;
    e.documentItems = {QStringLiteral("2 ") + kAB};
    e.observaciones = remark;
    return e;
}

// The same person as editors() gives, but in the form the model holds. Documentos and CantDoc have
// to agree: "2AB" is two copies, so CantDoc is 2.
request::TDatos stored(const QString& folio, const QString& passport, const QString& remark = QString())
{
    request::TDatos datos;
    datos.Numero = folio;
    datos.Comparece = true;
    datos.Nombre = QStringLiteral("Ana");
    datos.PrimerApellido = QStringLiteral("Ruiz");
    datos.Identificador = passport;
    datos.TipoIdentif = reference::kPasaporteCubano;
    datos.Documentos = {QStringLiteral("2AB")};
    datos.CantDoc = 2;
    datos.Observaciones = remark;
    return datos;
}

// 62 characters against the 40 of kRemarkRoom, so the remarkFits hook refuses it.
const QString kWide = QStringLiteral("una observación demasiado larga para su renglón del formulario");

} // namespace

// Runs the desk's entry rules on a real request model, with scripted answers for the clerk and two
// lambdas for the hooks. Tests fill the model directly, act through entry, then compare the
// persons, the messages and the calls noted in asked.
class RequestEntryTest : public ::testing::Test
{
  protected:
    ScriptedQuestions questions;
    desk::Catalogs lists;
    request::RequestModel model;
    std::vector<Sent> asked; // what the register was asked about
    // The hook reads this list at each call, so a test can change it after SetUp.
    QStringList sentBefore;  // identifiers the register knows as sent
    // Declared last and so destroyed first, while the model, questions and lists it was built with
    // still exist.
    std::unique_ptr<desk::RequestEntry> entry;

    void SetUp() override
    {
        lists.identifierTypes = reference::identifierTypes();
        lists.documents = {kAB};
        desk::RequestEntry::Hooks hooks;
        // Stands in for the register. An identifier missing from sentBefore may go in without a
        // question; for one in the list the clerk's answer decides, and "No" refuses the person.
        hooks.maySendAgain = [this](const request::TDatos& datos, const QString& previous,
                                    registry::SendingCommand command) {
            // Noted before the decision, so asked also counts the persons the clerk then refuses.
            asked.push_back({datos.Identificador, previous, command});
            return !sentBefore.contains(datos.Identificador) ||
                   questions.askYesNoDefaultNo(QStringLiteral("enviada antes: ") + datos.Identificador);
        };
        // A line of exactly 40 characters still fits, 41 do not; an empty remark fits too.
        hooks.remarkFits = [](const QString& line) { return line.size() <= kRemarkRoom; };
        entry = std::make_unique<desk::RequestEntry>(model, questions, lists, std::move(hooks));
    }

    // The request holds persons with folios 1, 2, 3 and passports A000001, A000002, A000003; the
    // second with a remark too wide for its line.
    void threePersons()
    {
        // Appended straight to the model, past the entry's rules: the wide remark of the second
        // person gets in without a question, and asked stays empty.
        model.append(stored(QStringLiteral("1"), QStringLiteral("A000001")));
        model.append(stored(QStringLiteral("2"), QStringLiteral("A000002"), kWide));
        model.append(stored(QStringLiteral("3"), QStringLiteral("A000003")));
    }

    QStringList identifiers() const
    {
        QStringList ids;
        for (const request::TDatos& datos : model.TablaDatos())
            ids << datos.Identificador;
        return ids;
    }
};

// Each case starts from the same three persons and checks the result, what the clerk was told and
// asked, and the identifiers left, in order. A refused command must leave the identifiers as they
// were.
TEST_F(RequestEntryTest, AgregarAndModificarFollowTheRulesInOrder)
{
    enum Command { Agregar, Modificar };
    struct Case {
        const char* name;
        Command command;
        // Counted from zero, so 1 is the person with folio 2.
        int row; // the grid's current row for "Modificar"; -1 for none
        request::PersonEditors typed;
        // Taken in the order the questions come. An answer left over fails the case, which shows
        // that an expected question was not asked.
        std::deque<bool> answers;
        bool goesIn;
        QStringList informed;
        QStringList questionsAsked; // all with "No" the default
        QStringList identifiersAfter;
    };
    const QStringList before{"A000001", "A000002", "A000003"};
    // The second argument is the row that already holds the folio, counted from zero: folio 2 is
    // in row 1, and folio 1, used further down, in row 0. The text shows the folio as typed, so
    // "02" matches folio 2 but is asked about as "02".
    const QString folioQuestion = request::folioRepeatedQuestion(QStringLiteral("2"), 1);
    // The typed passport picks the rule: "A12" fails the validation, A000001 to A000003 are
    // already in the request, C000009 was sent before and B000004 breaks nothing. "Modificar" does
    // not count the person's own row as a repeat: row 1 typed again with its own folio, identifier
    // and wide remark goes in without a question. Without a row it does nothing and tells nothing.
    const Case cases[] = {
        {"a new person goes in last",
         Agregar,
         -1,
         editors("4", "B000004"),
         {},
         true,
         {},
         {},
         before + QStringList{"B000004"}},
        {"editors refused",
         Agregar,
         -1,
         editors("4", "A12"),
         {},
         false,
         {QStringLiteral("El número de pasaporte está incorrecto")},
         {},
         before},
        {"an identifier of the request",
         Agregar,
         -1,
         editors("4", "A000003"),
         {},
         false,
         {request::kMsgIdentificadorRepetido},
         {},
         before},
        {"a repeated folio, No",
         Agregar,
         -1,
         editors("2", "B000004"),
         {false},
         false,
         {},
         {folioQuestion},
         before},
        {"a repeated folio, Sí",
         Agregar,
         -1,
         editors("02", "B000004"),
         {true},
         true,
         {},
         {request::folioRepeatedQuestion(QStringLiteral("02"), 1)},
         before + QStringList{"B000004"}},
        {"a remark too wide, No",
         Agregar,
         -1,
         editors("4", "B000004", kWide),
         {false},
         false,
         {},
         {request::remarkTooLongQuestion(false)},
         before},
        {"a remark too wide is asked before the folio",
         Agregar,
         -1,
         editors("2", "B000004", kWide),
         {true, true},
         true,
         {},
         {request::remarkTooLongQuestion(false), folioQuestion},
         before + QStringList{"B000004"}},
        {"a person sent before, No",
         Agregar,
         -1,
         editors("4", "C000009"),
         {false},
         false,
         {},
         {"enviada antes: C000009"},
         before},
        {"Modificar with a new identifier",
         Modificar,
         0,
         editors("1", "B000004"),
         {},
         true,
         {},
         {},
         {"B000004", "A000002", "A000003"}},
        {"Modificar with another person's identifier",
         Modificar,
         0,
         editors("1", "A000002"),
         {},
         false,
         {request::kMsgModificarRepetido},
         {},
         before},
        {"Modificar keeps a wide remark the person had",
         Modificar,
         1,
         editors("2", "A000002", kWide),
         {},
         true,
         {},
         {},
         before},
        {"Modificar to a wide remark, No",
         Modificar,
         0,
         editors("1", "A000001", kWide),
         {false},
         false,
         {},
         {request::remarkTooLongQuestion(true)},
         before},
        {"Modificar to another person's folio, No",
         Modificar,
         2,
         editors("1", "A000003"),
         {false},
         false,
         {},
         {request::folioRepeatedQuestion(QStringLiteral("1"), 0)},
         before},
        {"Modificar to a person sent before, No",
         Modificar,
         0,
         editors("1", "C000009"),
         {false},
         false,
         {},
         {"enviada antes: C000009"},
         before},
        {"Modificar without a row", Modificar, -1, editors("1", "B000004"), {}, false, {}, {}, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that goes in changes the persons, so the request is built again for each one; the
        // entry itself is kept.
        model.clear();
        threePersons();
        questions.clear();
        questions.defaultNoQuestions.clear();
        questions.yesNo = c.answers;
        asked.clear();
        // C000009 is not among the three persons, so the rule on repeated identifiers cannot
        // refuse it first.
        sentBefore = {QStringLiteral("C000009")};
        // Both commands return an outcome; done says whether the person went in.
        const bool wentIn =
            (c.command == Modificar ? entry->replace(c.row, c.typed) : entry->add(c.typed)).done;
        EXPECT_EQ(wentIn, c.goesIn);
        EXPECT_EQ(questions.informed, c.informed);
        EXPECT_EQ(questions.questions, c.questionsAsked);
        // Comparing with the same list proves that each question was put in the form where "No" is
        // the default.
        EXPECT_EQ(questions.defaultNoQuestions, c.questionsAsked) << "Enter never says Sí";
        EXPECT_EQ(identifiers(), c.identifiersAfter);
        questions.expectAllAnswersUsed();
    }
}

// Two persons that go in reach the hook once each; two refused by an earlier rule do not reach it
// at all.
TEST_F(RequestEntryTest, TheRegisterIsAskedOnlyAboutAPersonThatPassedEveryOtherRule)
{
    threePersons();
    ASSERT_TRUE(entry->add(editors("4", "B000004")));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].identifier, QStringLiteral("B000004"));
    // "Agregar" replaces nobody, so there is no previous identifier to name.
    EXPECT_TRUE(asked[0].previousIdentifier.isEmpty());
    EXPECT_EQ(asked[0].command, registry::SendingCommand::Add);

    // Modificar names the identifier the person had, so that only a new one is asked about.
    ASSERT_TRUE(entry->replace(0, editors("1", "B000005")));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].previousIdentifier, QStringLiteral("A000001"));
    EXPECT_EQ(asked[1].command, registry::SendingCommand::Modify);
    // The person is replaced in place: row 0 had A000001 and keeps its position.
    EXPECT_EQ(model.person(0).Identificador, QStringLiteral("B000005"));

    // B000004 went in above as the fourth person, so it is now a repeat although folio 5 is free.
    EXPECT_FALSE(entry->add(editors("5", "B000004"))); // a repeated identifier
    // Answers the folio question: folio 3 belongs to A000003, while B000006 is new.
    questions.yesNo.push_back(false);
    EXPECT_FALSE(entry->add(editors("3", "B000006"))); // a repeated folio, "No"
    // Still the two calls from above, so neither refusal reached the register.
    EXPECT_EQ(asked.size(), 2u);
}

// The limit comes before the register: the clerk is told the request is full and the hook is not
// called.
TEST_F(RequestEntryTest, AFullRequestTakesNobodyMore)
{
    // The number is padded to six digits, so i = 7 gives A000007 with folio 8; no identifier or
    // folio repeats.
    for (int i = 0; i < request::kMaxPersons; ++i)
        ASSERT_TRUE(
            model.append(stored(QString::number(i + 1), QStringLiteral("A%1").arg(i, 6, 10, QChar('0')))));
    // Folio, passport and remark break no rule, which leaves the lack of room as the reason for
    // the refusal.
    EXPECT_FALSE(entry->add(editors("31", "B000004")));
    EXPECT_EQ(questions.informed, QStringList{request::kMsgTablaCompleta});
    EXPECT_EQ(model.CantFilas(), request::kMaxPersons);
    EXPECT_TRUE(asked.empty());
}

// A request read from a file or a draft: its persons in order, a repeated identifier told and left
// out, and at most as many as the request holds, the clerk told once about the rest. Nothing is
// asked: the remark, folio and register questions belong to typing a person.
TEST_F(RequestEntryTest, ARequestReadGoesInWithoutRepeatsAndAsFarAsThereIsRoom)
{
    // A000002 is among the persons read, so asking the register about it would leave a trace in
    // asked.
    sentBefore << QStringLiteral("A000002");
    std::vector<request::TDatos> read;
    // Room for the two persons over the limit and for the repeat inserted below.
    read.reserve(request::kMaxPersons + 3);
    // Each person has a remark too wide for its line, which would raise a question if it were
    // typed.
    for (int i = 0; i < request::kMaxPersons + 2; ++i)
        read.push_back(
            stored(QString::number(i + 1), QStringLiteral("A%1").arg(i, 6, 10, QChar('0')), kWide));
    // The list now begins A000000, A000001, A000001, A000002. With the repeat dropped, A000002
    // moves from position 3 to row 2.
    read.insert(read.begin() + 2, stored(QStringLiteral("9"), QStringLiteral("A000001")));
    entry->putRead(read);
    EXPECT_EQ(model.CantFilas(), request::kMaxPersons);
    EXPECT_EQ(model.person(2).Identificador, QStringLiteral("A000002")) << "the repeat left out";
    // The repeat uses up no place: the 30 rows are A000000 to A000029, and only A000030 and
    // A000031 are left over.
    EXPECT_EQ(model.person(request::kMaxPersons - 1).Identificador, QStringLiteral("A000029"));
    // The order counts: the repeat is told first, then one message for both persons left over.
    EXPECT_EQ(questions.informed,
              (QStringList{request::kMsgIdentificadorRepetido,
                           QStringLiteral("El documento tiene más de 30 personas: solo se leyeron las 30 "
                                          "primeras, las demás no se leyeron.")}));
    EXPECT_TRUE(asked.empty());
}

// With no rows the result is empty and the clerk is told why; otherwise the rows go without a
// message.
TEST_F(RequestEntryTest, EliminarRemovesTheSelectedRowsOrSaysWhyNot)
{
    EXPECT_FALSE(entry->remove(-1, -1, -1));
    EXPECT_EQ(questions.informed, QStringList{request::kMsgNoHayFilas});
    threePersons();
    questions.clear();
    // The first two arguments are the first and last row selected, both included: rows 0 and 1 go,
    // the result is 2 and A000003 remains.
    const std::optional<int> removed = entry->remove(0, 1, 1);
    ASSERT_TRUE(removed);
    EXPECT_EQ(*removed, 2);
    EXPECT_EQ(identifiers(), QStringList{"A000003"});
    EXPECT_TRUE(questions.informed.isEmpty());
}

// Rows that are not correct and rows beyond the limit are both left out, and what goes in reaches
// the model as a single insertion.
TEST_F(RequestEntryTest, ImportedRowsGoInAsOneChangeAsFarAsThereIsRoom)
{
    import::ImportPlan plan;
    // Five rows, C000000 to C000004, of which the second, C000001, is refused.
    for (int i = 0; i < 5; ++i) {
        import::ImportedRow row;
        row.rowNumber = i + 2;
        row.status = i == 1 ? import::RowStatus::Refused : import::RowStatus::Correct;
        row.person = stored(QString::number(100 + i), QStringLiteral("C%1").arg(i, 6, 10, QChar('0')));
        plan.rows.push_back(row);
    }
    // Leaves room for exactly three persons, one fewer than the four correct rows.
    for (int i = 0; i < request::kMaxPersons - 3; ++i)
        model.append(stored(QString::number(i + 1), QStringLiteral("A%1").arg(i, 6, 10, QChar('0'))));

    // Made after the request is filled, so those appends are not counted.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    const desk::RequestEntry::Imported imported = entry->addImported(plan);
    EXPECT_EQ(inserted.count(), 1) << "one change of the request";
    // C000000, C000002 and C000003 take the three places. The two left out are C000001, refused,
    // and C000004, for which there is no room, so the last person is C000003.
    EXPECT_EQ(imported.added, 3);
    EXPECT_EQ(imported.leftOut, 2);
    EXPECT_EQ(imported.message(),
              QStringLiteral("Se agregaron 3 personas a la solicitud; 2 filas quedaron fuera."));
    EXPECT_EQ(model.CantFilas(), request::kMaxPersons);
    EXPECT_EQ(model.person(request::kMaxPersons - 1).Identificador, QStringLiteral("C000003"));
    EXPECT_TRUE(questions.informed.isEmpty()) << "the window tells the outcome";

    struct Told {
        int added;
        int leftOut;
        const char* message;
    };
    // The wording follows each number by itself: 1 takes the singular, 0 persons the plural, and 0
    // rows left out has a phrase of its own.
    for (const Told& t : {Told{1, 0, "Se agregó 1 persona a la solicitud; no quedó fuera ninguna fila."},
                          Told{0, 1, "Se agregaron 0 personas a la solicitud; 1 fila quedó fuera."}})
        EXPECT_EQ((desk::RequestEntry::Imported{t.added, t.leftOut}.message()), QString::fromUtf8(t.message));
}

// The editor a refusal sends the clerk back to: the field of the validation's message, the
// identifier for a repeat or an earlier sending, the remark and the folio for their questions.
TEST_F(RequestEntryTest, ARefusalNamesTheFieldAtFault)
{
    using request::PersonField;
    // Every case is refused. With modifying set, the command is "Modificar" on row 0, otherwise
    // "Agregar".
    struct Case {
        const char* name;
        bool modifying;
        request::PersonEditors typed;
        std::deque<bool> answers;
        PersonField fault;
    };
    request::PersonEditors noName = editors("4", "B000004");
    noName.nombre.clear();
    // The folio "4" stays typed, yet the field named is Comparece and not the folio.
    request::PersonEditors unticked = editors("4", "B000004");
    unticked.comparece = false;
    const Case cases[] = {
        {"the validation's field", false, noName, {}, PersonField::Nombre},
        {"a folio without Comparece", false, unticked, {}, PersonField::Comparece},
        {"an identifier of the request", false, editors("4", "A000003"), {}, PersonField::Identificador},
        {"another person's identifier", true, editors("1", "A000002"), {}, PersonField::Identificador},
        {"a remark too wide, No", false, editors("4", "B000004", kWide), {false}, PersonField::Observaciones},
        {"a repeated folio, No", false, editors("2", "B000004"), {false}, PersonField::Folio},
        {"a person sent before, No", true, editors("1", "C000009"), {false}, PersonField::Identificador},
    };
    // The model is filled again for each case, and the one answer some of them need must be used
    // up.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.clear();
        threePersons();
        questions.clear();
        questions.yesNo = c.answers;
        sentBefore = {QStringLiteral("C000009")};
        const desk::RequestEntry::Outcome outcome =
            c.modifying ? entry->replace(0, c.typed) : entry->add(c.typed);
        EXPECT_FALSE(outcome.done);
        EXPECT_EQ(outcome.fault, c.fault);
        questions.expectAllAnswersUsed();
    }
    // Neither "Modificar" without a row nor a full request is any field's fault.
    EXPECT_EQ(entry->replace(-1, editors("1", "B000004")).fault, PersonField::None);
    // The refused cases left the three persons in place, so filling goes on from row 3 with
    // D000003 and folio 4. The letter D keeps these identifiers apart from the A ones already
    // there.
    for (int i = model.CantFilas(); i < request::kMaxPersons; ++i)
        model.append(stored(QString::number(i + 1), QStringLiteral("D%1").arg(i, 6, 10, QChar('0'))));
    // Nothing typed is wrong here; there is just no room, so no field is named.
    const desk::RequestEntry::Outcome full = entry->add(editors("31", "B000004"));
    EXPECT_FALSE(full.done);
    EXPECT_EQ(full.fault, PersonField::None);
}

// Ctrl+Z gives back the persons as they were before the last "Eliminar", "Modificar" or imported
// "Agregar", and says what it undid; once, and only while nothing else has changed them.
TEST_F(RequestEntryTest, UndoTakesBackTheLastCommandOnceAndSaysWhat)
{
    const QString nothing = QStringLiteral("No hay nada que deshacer.");
    // A plan in which each row is correct, with folios from 10 and C identifiers, so none clashes
    // with the three persons.
    const auto importOf = [](int count) {
        import::ImportPlan plan;
        for (int i = 0; i < count; ++i) {
            import::ImportedRow row;
            row.status = import::RowStatus::Correct;
            row.person = stored(QString::number(10 + i), QStringLiteral("C%1").arg(i, 6, 10, QChar('0')));
            plan.rows.push_back(row);
        }
        return plan;
    };
    struct Case {
        const char* name;
        std::function<void()> command;
        QString message;
        // Counted from zero and both included, so two deleted rows come back as 0 to 1.
        int first; // the rows given back; -1 when the undo took rows out
        int last;
    };
    // Undoing an import only takes rows out, so there are none to point at and both ends are -1.
    // The message counts rows from one: row 1 modified is told as "fila 2".
    const Case cases[] = {
        {"two rows deleted", [&] { entry->remove(0, 1, 1); }, "Se deshizo la eliminación de 2 personas.", 0,
         1},
        {"one row deleted", [&] { entry->remove(2, 2, 2); }, "Se deshizo la eliminación de 1 persona.", 2, 2},
        {"a row modified", [&] { entry->replace(1, editors("2", "B000002")); },
         "Se deshizo la modificación de la fila 2.", 1, 1},
        {"five imported", [&] { entry->addImported(importOf(5)); },
         "Se deshizo la incorporación de 5 personas.", -1, -1},
        {"one imported", [&] { entry->addImported(importOf(1)); },
         "Se deshizo la incorporación de 1 persona.", -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.clear();
        threePersons();
        // A copy of its own, since the command and the undo both change the model's persons.
        const std::vector<request::TDatos> before = model.TablaDatos();
        c.command();
        // Without a real change the comparison after the undo would prove nothing.
        ASSERT_NE(model.TablaDatos(), before);
        // Drops what the command told, so that informed holds the undo's message alone.
        questions.clear();
        const std::optional<desk::RequestEntry::Undone> undone = entry->undo();
        ASSERT_TRUE(undone);
        EXPECT_EQ(model.TablaDatos(), before);
        EXPECT_EQ(undone->first, c.first);
        EXPECT_EQ(undone->last, c.last);
        EXPECT_EQ(questions.informed, QStringList{c.message});
        // One level: a second Ctrl+Z has nothing left and changes nothing.
        questions.clear();
        EXPECT_FALSE(entry->undo());
        EXPECT_EQ(questions.informed, QStringList{nothing});
        EXPECT_EQ(model.TablaDatos(), before);
    }

    // A refused command leaves the last one to undo; the newest command is the one undone.
    model.clear();
    threePersons();
    // Leaves A000002 in row 0 and A000003 in row 1.
    ASSERT_TRUE(entry->remove(0, 0, 0));
    const std::vector<request::TDatos> afterRemoval = model.TablaDatos();
    ASSERT_TRUE(entry->replace(0, editors("2", "B000002")));
    // A000003 is in row 1, so this is refused and must not replace the modification as the command
    // to undo.
    EXPECT_FALSE(entry->replace(0, editors("2", "A000003"))) << "another person's identifier";
    ASSERT_TRUE(entry->undo());
    // Only the modification is taken back: A000002 is in row 0 again, and the person removed
    // before it does not return.
    EXPECT_EQ(model.TablaDatos(), afterRemoval);
}

// Undo never crosses another change of the persons: a typed "Agregar", a request read in its place,
// or one emptied (saved, switched to the other category), whoever made the change.
TEST_F(RequestEntryTest, UndoDoesNotCrossAnyOtherChangeOfThePersons)
{
    // Each change comes after a deletion that could be undone, and must leave nothing to undo.
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a typed Agregar", [&] { ASSERT_TRUE(entry->add(editors("4", "B000004"))); }},
        {"a request read in its place",
         [&] {
             // Emptied first, as the request read takes the place of the one before instead of
             // being added to it.
             model.clear();
             entry->putRead({stored(QStringLiteral("7"), QStringLiteral("A000007"))});
         }},
        {"the request emptied", [&] { model.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.clear();
        threePersons();
        // The request is empty after this, so in the last case clear() finds no persons to remove,
        // and even so the deletion can no longer be undone.
        ASSERT_TRUE(entry->remove(0, 2, 0)) << "every person deleted";
        c.change();
        // Taken after the change: the refused undo must keep the new persons and not bring back
        // the three deleted.
        const std::vector<request::TDatos> changed = model.TablaDatos();
        questions.clear();
        EXPECT_FALSE(entry->undo());
        EXPECT_EQ(questions.informed, QStringList{QStringLiteral("No hay nada que deshacer.")});
        EXPECT_EQ(model.TablaDatos(), changed);
    }
}
