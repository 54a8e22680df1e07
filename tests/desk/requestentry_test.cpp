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

const QString kAB = QStringLiteral("AB:Acta de nacimiento1");
// The longest remark line the tests' measure lets fit.
constexpr int kRemarkRoom = 40;

struct Sent {
    QString identifier;
    QString previousIdentifier;
    registry::SendingCommand command;
};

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

const QString kWide = QStringLiteral("una observación demasiado larga para su renglón del formulario");

} // namespace

class RequestEntryTest : public ::testing::Test
{
  protected:
    ScriptedQuestions questions;
    desk::Catalogs lists;
    request::RequestModel model;
    std::vector<Sent> asked; // what the register was asked about
    QStringList sentBefore;  // identifiers the register knows as sent
    std::unique_ptr<desk::RequestEntry> entry;

    void SetUp() override
    {
        lists.identifierTypes = reference::identifierTypes();
        lists.documents = {kAB};
        desk::RequestEntry::Hooks hooks;
        hooks.maySendAgain = [this](const request::TDatos& datos, const QString& previous,
                                    registry::SendingCommand command) {
            asked.push_back({datos.Identificador, previous, command});
            return !sentBefore.contains(datos.Identificador) ||
                   questions.askYesNoDefaultNo(QStringLiteral("enviada antes: ") + datos.Identificador);
        };
        hooks.remarkFits = [](const QString& line) { return line.size() <= kRemarkRoom; };
        entry = std::make_unique<desk::RequestEntry>(model, questions, lists, std::move(hooks));
    }

    // The request holds persons with folios 1, 2, 3 and passports A000001, A000002, A000003; the
    // second with a remark too wide for its line.
    void threePersons()
    {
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

TEST_F(RequestEntryTest, AgregarAndModificarFollowTheRulesInOrder)
{
    enum Command { Agregar, Modificar };
    struct Case {
        const char* name;
        Command command;
        int row; // the grid's current row for "Modificar"; -1 for none
        request::PersonEditors typed;
        std::deque<bool> answers;
        bool goesIn;
        QStringList informed;
        QStringList questionsAsked; // all with "No" the default
        QStringList identifiersAfter;
    };
    const QStringList before{"A000001", "A000002", "A000003"};
    const QString folioQuestion = request::folioRepeatedQuestion(QStringLiteral("2"), 1);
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
        model.clear();
        threePersons();
        questions.clear();
        questions.defaultNoQuestions.clear();
        questions.yesNo = c.answers;
        asked.clear();
        sentBefore = {QStringLiteral("C000009")};
        const bool wentIn =
            (c.command == Modificar ? entry->replace(c.row, c.typed) : entry->add(c.typed)).done;
        EXPECT_EQ(wentIn, c.goesIn);
        EXPECT_EQ(questions.informed, c.informed);
        EXPECT_EQ(questions.questions, c.questionsAsked);
        EXPECT_EQ(questions.defaultNoQuestions, c.questionsAsked) << "Enter never says Sí";
        EXPECT_EQ(identifiers(), c.identifiersAfter);
        questions.expectAllAnswersUsed();
    }
}

TEST_F(RequestEntryTest, TheRegisterIsAskedOnlyAboutAPersonThatPassedEveryOtherRule)
{
    threePersons();
    ASSERT_TRUE(entry->add(editors("4", "B000004")));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].identifier, QStringLiteral("B000004"));
    EXPECT_TRUE(asked[0].previousIdentifier.isEmpty());
    EXPECT_EQ(asked[0].command, registry::SendingCommand::Add);

    // Modificar names the identifier the person had, so that only a new one is asked about.
    ASSERT_TRUE(entry->replace(0, editors("1", "B000005")));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].previousIdentifier, QStringLiteral("A000001"));
    EXPECT_EQ(asked[1].command, registry::SendingCommand::Modify);
    EXPECT_EQ(model.person(0).Identificador, QStringLiteral("B000005"));

    EXPECT_FALSE(entry->add(editors("5", "B000004"))); // a repeated identifier
    questions.yesNo.push_back(false);
    EXPECT_FALSE(entry->add(editors("3", "B000006"))); // a repeated folio, "No"
    EXPECT_EQ(asked.size(), 2u);
}

TEST_F(RequestEntryTest, AFullRequestTakesNobodyMore)
{
    for (int i = 0; i < request::kMaxPersons; ++i)
        ASSERT_TRUE(
            model.append(stored(QString::number(i + 1), QStringLiteral("A%1").arg(i, 6, 10, QChar('0')))));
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
    sentBefore << QStringLiteral("A000002");
    std::vector<request::TDatos> read;
    read.reserve(request::kMaxPersons + 3);
    for (int i = 0; i < request::kMaxPersons + 2; ++i)
        read.push_back(
            stored(QString::number(i + 1), QStringLiteral("A%1").arg(i, 6, 10, QChar('0')), kWide));
    read.insert(read.begin() + 2, stored(QStringLiteral("9"), QStringLiteral("A000001")));
    entry->putRead(read);
    EXPECT_EQ(model.CantFilas(), request::kMaxPersons);
    EXPECT_EQ(model.person(2).Identificador, QStringLiteral("A000002")) << "the repeat left out";
    EXPECT_EQ(model.person(request::kMaxPersons - 1).Identificador, QStringLiteral("A000029"));
    EXPECT_EQ(questions.informed,
              (QStringList{request::kMsgIdentificadorRepetido,
                           QStringLiteral("El documento tiene más de 30 personas: solo se leyeron las 30 "
                                          "primeras, las demás no se leyeron.")}));
    EXPECT_TRUE(asked.empty());
}

TEST_F(RequestEntryTest, EliminarRemovesTheSelectedRowsOrSaysWhyNot)
{
    EXPECT_FALSE(entry->remove(-1, -1, -1));
    EXPECT_EQ(questions.informed, QStringList{request::kMsgNoHayFilas});
    threePersons();
    questions.clear();
    const std::optional<int> removed = entry->remove(0, 1, 1);
    ASSERT_TRUE(removed);
    EXPECT_EQ(*removed, 2);
    EXPECT_EQ(identifiers(), QStringList{"A000003"});
    EXPECT_TRUE(questions.informed.isEmpty());
}

TEST_F(RequestEntryTest, ImportedRowsGoInAsOneChangeAsFarAsThereIsRoom)
{
    import::ImportPlan plan;
    for (int i = 0; i < 5; ++i) {
        import::ImportedRow row;
        row.rowNumber = i + 2;
        row.status = i == 1 ? import::RowStatus::Refused : import::RowStatus::Correct;
        row.person = stored(QString::number(100 + i), QStringLiteral("C%1").arg(i, 6, 10, QChar('0')));
        plan.rows.push_back(row);
    }
    for (int i = 0; i < request::kMaxPersons - 3; ++i)
        model.append(stored(QString::number(i + 1), QStringLiteral("A%1").arg(i, 6, 10, QChar('0'))));

    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    const desk::RequestEntry::Imported imported = entry->addImported(plan);
    EXPECT_EQ(inserted.count(), 1) << "one change of the request";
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
    for (const Told& t : {Told{1, 0, "Se agregó 1 persona a la solicitud; no quedó fuera ninguna fila."},
                          Told{0, 1, "Se agregaron 0 personas a la solicitud; 1 fila quedó fuera."}})
        EXPECT_EQ((desk::RequestEntry::Imported{t.added, t.leftOut}.message()), QString::fromUtf8(t.message));
}
