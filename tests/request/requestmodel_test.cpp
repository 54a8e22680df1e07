// The request model: the rows the grid shows under its titles, adding, correcting, removing and
// emptying, and the order in which a view hears of a removal.
#include "request/requestmodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace request;

namespace
{

// Builds models from numbered persons and compares what they show, as plain text, with the rows
// expected. A person is made from its number alone, so the same record can be made again later and
// compared whole with the one the model holds. Cells and titles are read through the model's view
// interface. The removal tests fill a model with persons 1 to n, so person n sits in row n - 1
// until something is removed.
TDatos person(int n)
{
    TDatos d;
    d.Numero = QString::number(n);
    d.Nombre = QStringLiteral("Persona %1").arg(n);
    d.PrimerApellido = QStringLiteral("Pérez");
    d.Identificador = QStringLiteral("P%1").arg(n);
    d.TipoIdentif = QStringLiteral("Otro pasaporte");
    d.Documentos = {QStringLiteral("%1AB").arg(n), QStringLiteral("1CD")};
    d.CantDoc = n + 1;
    return d;
}

QList<int> numbers(int from, int to)
{
    QList<int> result;
    for (int n = from; n <= to; ++n)
        result << n;
    return result;
}

// Takes the display text of each cell, and an empty field still keeps its place between two bars:
// person(1), with no second surname, gives "1|Persona 1|Pérez||P1|1AB,1CD|2".
QStringList rows(const RequestModel& model)
{
    QStringList result;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells << model.index(r, c).data().toString();
        result << cells.join(u'|');
    }
    return result;
}

QString titles(const RequestModel& model)
{
    QStringList result;
    for (int c = 0; c < model.columnCount(); ++c)
        result << model.headerData(c, Qt::Horizontal).toString();
    return result.join(u'|');
}

TEST(RequestModel, ShowsTheTitlesAndEveryPersonAsTheGridDoes)
{
    RequestModel model;
    // The tester follows the model's signals from here on and aborts the program on an
    // inconsistency, so it is attached before the first append.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(rows(model), QStringList()) << "no person, no row";
    EXPECT_EQ(titles(model), "Número|Nombre|Primer Apellido|Segundo Apellido|Identificador|Tipos de "
                             "documentos|Cant Doc");
    EXPECT_EQ(model.headerData(kDocumentosColumn, Qt::Horizontal).toString(),
              QStringLiteral("Tipos de documentos"));
    ASSERT_TRUE(model.append(person(1)));
    TDatos relation = person(2);
    // A relation word may stand where a number would. The documents cell is expected with extra
    // spaces that the record's own text lacks, so cell text and record text must not be compared
    // with each other.
    relation.Numero = QStringLiteral("Fam");
    relation.Documentos = {QStringLiteral("Sin Documentos")};
    relation.CantDoc = 0;
    ASSERT_TRUE(model.append(relation));
    EXPECT_EQ(rows(model), (QStringList{"1|Persona 1|Pérez||P1|1AB,1CD|2",
                                        "Fam|Persona 2|Pérez||P2| Sin  Documentos |0"}));
    EXPECT_EQ(model.person(0), person(1)) << "row 0 is the first person";
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);

    model.replace(1, person(7));
    EXPECT_EQ(rows(model)[1], "7|Persona 7|Pérez||P7|7AB,1CD|8");
    EXPECT_EQ(model.CantFilas(), 2);
}

TEST(RequestModel, HoldsThirtyPersonsAtMost)
{
    RequestModel model;
    for (int n = 1; n <= kMaxPersons; ++n)
        ASSERT_TRUE(model.append(person(n)));
    EXPECT_TRUE(model.full());
    EXPECT_FALSE(model.append(person(31)));
    EXPECT_EQ(model.rowCount(), kMaxPersons);
}

TEST(RequestModel, RemovingMovesThePersonsBelowUp)
{
    // `first` is a row counted from 0 and `left` holds the Numero values expected afterwards. With
    // 5 persons, first 0 and count 2 take persons 1 and 2 and leave 3, 4, 5. A count past the end
    // is cut to the rows there are: first 1 and count 9 of 3 persons leave person 1.
    struct Case {
        const char* name;
        int persons, first, count;
        QList<int> left;
    };
    const Case cases[] = {
        {"one in the middle", 5, 1, 1, {1, 3, 4, 5}},
        {"two from the top", 5, 0, 2, {3, 4, 5}},
        {"the last", 5, 4, 1, {1, 2, 3, 4}},
        {"every one", 5, 0, 5, {}},
        {"more than there are", 3, 1, 9, {1}},
        {"none", 3, 1, 0, {1, 2, 3}},
        {"a row past the last is no person", 3, 3, 1, {1, 2, 3}},
        {"rows 2 to 3 of nine", 9, 1, 2, {1, 4, 5, 6, 7, 8, 9}},
        {"row 30 of a full table", 30, 29, 1, numbers(1, 29)},
        {"row 1 of a full table", 30, 0, 1, numbers(2, 30)},
        {"all 30 rows", 30, 0, 30, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RequestModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        for (int n = 1; n <= c.persons; ++n)
            model.append(person(n));
        model.remove(c.first, c.count);
        QList<int> left;
        for (const TDatos& d : model.TablaDatos())
            left << d.Numero.toInt();
        EXPECT_EQ(left, c.left);
        // The numbers alone would match even if other fields stayed behind in their old rows. With
        // two removed from the top of five, row 0 must equal person(3), CantDoc 4 included.
        for (std::size_t k = 0; k < model.TablaDatos().size(); ++k)
            EXPECT_EQ(model.TablaDatos()[k], person(c.left[static_cast<qsizetype>(k)]))
                << "the whole record moves";
        EXPECT_EQ(model.rowCount(), c.left.size());
    }
}

// A view hears of the rows leaving before they go, while their persons are still in them, and of
// the removal's end once the persons below have moved up.
TEST(RequestModel, ARemovalReachesAViewInQtsOrder)
{
    RequestModel model;
    for (int n = 1; n <= 5; ++n)
        model.append(person(n));
    QStringList heard;
    // A removal is expected to report no changed data; this listener is here so that a stray
    // report would land in `heard` and break the comparison.
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& a, const QModelIndex& b) {
                         heard << QStringLiteral("changed %1-%2").arg(a.row()).arg(b.row());
                     });
    QObject::connect(
        &model, &QAbstractItemModel::rowsAboutToBeRemoved, [&](const QModelIndex&, int a, int b) {
            heard << QStringLiteral("leaving %1-%2: %3 to %4")
                         .arg(a)
                         .arg(b)
                         .arg(model.index(a, 1).data().toString(), model.index(b, 1).data().toString());
        });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [&](const QModelIndex&, int a, int) {
        heard << QStringLiteral("gone, row %1 shows %2, %3 rows")
                     .arg(a)
                     .arg(model.index(a, 1).data().toString())
                     .arg(model.rowCount());
    });
    model.remove(1, 2);
    EXPECT_EQ(heard,
              (QStringList{"leaving 1-2: Persona 2 to Persona 3", "gone, row 1 shows Persona 4, 3 rows"}));
    // Persons 1, 4 and 5 remain. Emptying the model has to tell of one removal of rows 0 to 2,
    // after which row 0 has no name to give, hence the blank in the expected text.
    heard.clear();
    model.clear();
    EXPECT_EQ(heard, (QStringList{"leaving 0-2: Persona 1 to Persona 5", "gone, row 0 shows , 0 rows"}));
}

TEST(RequestModel, TheDuplicateRuleLooksAtThePersonsOfTheRequest)
{
    RequestModel model;
    model.append(person(1));
    model.append(person(2));
    // The answer is the row of the matching person, or -1. While correcting, the row being edited
    // is still reported (1 for person(2)), so a caller has to tell its own row from another's (0
    // for person(1)).
    EXPECT_EQ(Pertenece(model.TablaDatos(), person(2), false, -1), 1);
    EXPECT_EQ(Pertenece(model.TablaDatos(), person(3), false, -1), -1);
    EXPECT_EQ(Pertenece(model.TablaDatos(), person(2), true, 1), 1) << "the row being corrected";
    EXPECT_EQ(Pertenece(model.TablaDatos(), person(1), true, 1), 0);
    model.remove(1, 1);
    EXPECT_EQ(Pertenece(model.TablaDatos(), person(2), false, -1), -1) << "a removed person is gone";
}

} // namespace
