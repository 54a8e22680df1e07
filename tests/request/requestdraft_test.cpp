// The draft file: every field of every person comes back exactly; damaged or foreign drafts are
// refused with a reason and set aside, never deleted; two copies of the program never share one.
#include "reference/identifiertypes.h"
#include "request/requestdraft.h"
#include "support/readonlyfolder.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace request;

namespace
{

// The single document "1AB" agrees with the count of 1, so a person built here keeps the count
// rule until a test changes it. The second surname, the remark and attendance stay at their
// defaults.
TDatos person(const QString& numero, const QString& identificador)
{
    TDatos d;
    d.Numero = numero;
    d.Identificador = identificador;
    d.TipoIdentif = QStringLiteral("Otro pasaporte");
    d.Nombre = QStringLiteral("Ana");
    d.PrimerApellido = QStringLiteral("Pérez");
    d.Documentos = {QStringLiteral("1AB")};
    d.CantDoc = 1;
    return d;
}

// These values test storage and not the entry rules: a count of -7 or a name of one blank would
// not pass as typed entry, but the file must still bring them back unchanged.
RequestDraft oddDraft()
{
    RequestDraft draft;
    draft.savedAt = QDateTime(QDate(2026, 12, 16), QTime(10, 42, 7));
    draft.request.organisation = QStringLiteral("DIRECCIÓN PROVINCIAL DE CULTURA");
    draft.request.studyDocuments = true;
    // Blanks at both ends and quotation marks inside must survive the JSON text.
    draft.request.requester = QStringLiteral("  Marta \"la\" Solís, hija ");
    draft.request.processor = QString();

    TDatos attends = person(QStringLiteral("0012"), QStringLiteral("85010112345"));
    attends.TipoIdentif = QStringLiteral("Carné de identidad");
    attends.Comparece = true;
    attends.SegundoApellido = QStringLiteral("Ñáñez  ");
    attends.Documentos = {QStringLiteral("2TU"), QStringLiteral("1CN")};
    attends.CantDoc = 3;
    // The quotation marks, the backslash and the euro sign need escaping or UTF-8 encoding in the
    // file.
    attends.Observaciones = QStringLiteral("trae copia, \"legalizada\"\\ y sello; €");
    draft.request.persons.push_back(attends);

    TDatos relation = person(QStringLiteral("Fam"), QStringLiteral("A123456"));
    relation.TipoIdentif = QStringLiteral("Pasaporte cubano");
    relation.Documentos = {QStringLiteral("Sin Documentos")};
    relation.CantDoc = 0;
    draft.request.persons.push_back(relation);

    TDatos blanks = person(QString(), QStringLiteral(" 12345 "));
    blanks.Nombre = QStringLiteral(" ");
    // A list with one empty entry must not come back as an empty list.
    blanks.Documentos = {QString()};
    blanks.CantDoc = -7;
    // The tab is a control character, which JSON text can hold only in escaped form.
    blanks.Observaciones = QStringLiteral("línea\tcon tabulador");
    draft.request.persons.push_back(blanks);
    return draft;
}

// The assertion ends just this helper and not the test that called it, though the test is still
// marked as failed. The file is flushed and closed when `file` goes out of scope.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(RequestDraft, EveryFieldComesBackExactly)
{
    // `oddDraft` has three persons: 0 cuts them all, 3 leaves them as they are, and 30 is the
    // largest number a draft may hold.
    for (int persons : {0, 3, 30}) {
        SCOPED_TRACE(persons);
        RequestDraft draft = oddDraft();
        // Added persons are numbered by the size before the insertion: with three present, the
        // next gets number "4" and identifier "X3", so all differ and a swapped order would be
        // noticed.
        while (static_cast<int>(draft.request.persons.size()) < persons)
            draft.request.persons.push_back(person(QString::number(draft.request.persons.size() + 1),
                                                   QStringLiteral("X%1").arg(draft.request.persons.size())));
        draft.request.persons.resize(static_cast<std::size_t>(persons));
        QString error;
        // The bytes go straight to the parser, without a `DraftStore`, so neither lock nor file
        // plays a part.
        const std::optional<RequestDraft> back = parseDraft(serializeDraft(draft), &error);
        ASSERT_TRUE(back) << error.toStdString();
        EXPECT_TRUE(back->sameContent(draft));
        EXPECT_EQ(back->savedAt, draft.savedAt);
        EXPECT_EQ(back->request.persons, draft.request.persons);
    }
}

// The parser judges form and not content. Format comes before the fields: a text with another
// format mark and no fields at all is refused for its format and not for missing data.
TEST(RequestDraft, DamagedForeignOrLaterDraftsAreRefusedWithAReason)
{
    // Most cases are made by replacing text in these bytes, so they rely on how the serializer
    // spells them, with one blank after the colon. If that spelling changed, the replacement would
    // find nothing, the draft would parse and the case would fail.
    const QByteArray good = serializeDraft(oddDraft());
    QByteArray tooMany = good;
    {
        RequestDraft draft = oddDraft();
        // One person over the limit of 30; the two added to reach the test's size and all the rest
        // are copies of the first.
        draft.request.persons.resize(31, draft.request.persons.front());
        tooMany = serializeDraft(draft);
    }
    const struct {
        const char* what;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"empty", QByteArray(), "el texto está dañado"},
        {"cut in the middle", good.left(good.size() / 2), "el texto está dañado"},
        {"not JSON", "\x00\xff\xfe garbage", "el texto está dañado"},
        {"another format", R"({"formato":"otra cosa","version":1})", "no es un borrador de solicitud"},
        {"a later version", QByteArray(good).replace("\"version\": 1", "\"version\": 2"),
         "es de otra versión del programa"},
        {"a field of the wrong type",
         QByteArray(good).replace("\"Comparece\": true", "\"Comparece\": \"sí\""), "le faltan datos"},
        {"a count that is not whole", QByteArray(good).replace("\"CantDoc\": 3", "\"CantDoc\": 3.5"),
         "le faltan datos"},
        {"a missing field", QByteArray(good).replace("\"Nombre\"", "\"Nombre_\""), "le faltan datos"},
        {"more than 30 persons", tooMany, "tiene más de 30 personas"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_FALSE(parseDraft(c.bytes, &error));
        EXPECT_EQ(error, QString::fromUtf8(c.reason));
    }
}

// The lock decides who may touch the draft: without it `write` and `remove` fail and `load`
// reports nothing found, even though the file is there.
TEST(DraftStore, OneCopyOfTheProgramOwnsTheDraftAndALeftLockIsTakenOver)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("FileInitostrevia.borrador"));
    {
        // The inner block ends the life of the first two stores before the stale lock is written.
        // The draft itself stays on disk and is what the third store loads.
        DraftStore first(path);
        ASSERT_TRUE(first.acquire());
        ASSERT_TRUE(first.write(oddDraft(), nullptr));
        DraftStore second(path);
        EXPECT_FALSE(second.acquire());
        EXPECT_FALSE(second.write(RequestDraft{}, nullptr));
        EXPECT_FALSE(second.remove());
        RequestDraft read;
        EXPECT_EQ(second.load(&read, nullptr, nullptr), DraftStore::Found::None);
        EXPECT_TRUE(QFile::exists(path)) << "the second copy leaves the first one's draft alone";
    }
    // A lock whose program is gone (here: a process number that cannot exist) is stale.
    writeBytes(path + QStringLiteral(".lock"),
               "999999999\nostrevia-quendar\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    DraftStore third(path);
    ASSERT_TRUE(third.acquire());
    RequestDraft read;
    // No judging function is passed, so the draft is accepted although its content would break the
    // entry rules.
    ASSERT_EQ(third.load(&read, nullptr, nullptr), DraftStore::Found::Draft);
    EXPECT_TRUE(read.sameContent(oddDraft()));
    EXPECT_TRUE(third.remove());
    EXPECT_FALSE(QFile::exists(path));
}

TEST(DraftStore, AnUnreadableDraftIsSetAsideUnderAnotherName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("FileInitostrevia.borrador"));
    // The format mark is right and the version is not. The fields are missing as well, yet the
    // version is the reason given, so it is checked before them.
    writeBytes(path, "{\"formato\": \"ostrevia-quendar-borrador\", \"version\": 7}");
    DraftStore store(path);
    ASSERT_TRUE(store.acquire());
    RequestDraft read;
    QString aside;
    QString reason;
    // `load` moves the file away itself and fills in its new path and the reason, so the caller
    // can tell the user where the draft went.
    ASSERT_EQ(store.load(&read, &aside, &reason), DraftStore::Found::SetAside);
    EXPECT_EQ(reason, QStringLiteral("es de otra versión del programa"));
    EXPECT_FALSE(QFile::exists(path));
    QFile kept(aside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The bytes are those written above: setting a draft aside does not rewrite it.
    EXPECT_EQ(kept.readAll(), "{\"formato\": \"ostrevia-quendar-borrador\", \"version\": 7}");
    // The new name is the old one with ".ilegible-" and a further ending, which is left open here.
    EXPECT_TRUE(
        QFileInfo(aside).fileName().startsWith(QStringLiteral("FileInitostrevia.borrador.ilegible-")));
}

TEST(DraftStore, AFolderThatCannotBeWrittenGivesTheReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DraftStore store(dir.filePath(QStringLiteral("FileInitostrevia.borrador")));
    // The lock is taken while the folder can still be written, because the lock file is created in
    // that same folder. Made read-only first, the folder would stop the test here and not at the
    // write.
    ASSERT_TRUE(store.acquire());
    // Declared after `dir` and `store`, this object is destroyed before them.
    ReadOnlyFolder readOnly(dir.path());
    if (!readOnly.active())
        GTEST_SKIP() << "this file system cannot make a folder read-only";
    QString reason;
    EXPECT_FALSE(store.write(oddDraft(), &reason));
    EXPECT_EQ(reason, QStringLiteral("permiso denegado"));
}

namespace
{

// A draft a clerk could have typed: one person who attends, one sent by a relative.
RequestDraft typedDraft()
{
    RequestDraft draft;
    draft.savedAt = QDateTime(QDate(2026, 12, 16), QTime(9, 0));
    draft.request.organisation = QStringLiteral("MINSAP");
    draft.request.requester = QStringLiteral("Marta Solís");
    TDatos attends = person(QStringLiteral("12"), QStringLiteral("85010112345"));
    attends.TipoIdentif = QStringLiteral("Carné de identidad");
    attends.Comparece = true;
    attends.Documentos = {QStringLiteral("2AB"), QStringLiteral("1CD")};
    attends.CantDoc = 3;
    draft.request.persons.push_back(attends);
    TDatos sent = person(QStringLiteral("Fam"), QStringLiteral("A123456"));
    sent.TipoIdentif = QStringLiteral("Pasaporte cubano");
    draft.request.persons.push_back(sent);
    return draft;
}

// Each document entry has its code before the colon. AB and CD end in 1 and are accepted with
// `study` false; with it true, AB is refused.
RecordRules rules(bool study = false)
{
    return {reference::identifierTypes(),
            {QStringLiteral("AB:Título1"), QStringLiteral("CD:Certificado1"),
             QStringLiteral("TU:Título universitario2")},
            study};
}

const QStringList kOrgs = {QStringLiteral("MINSAP"), QStringLiteral("MINED")};

} // namespace

// A draft edited or damaged by hand is judged like typed entry; each problem names its person.
TEST(RequestDraft, ATamperedDraftIsRefusedWithItsFirstProblem)
{
    struct Case {
        const char* name;
        // The lambdas capture nothing, which lets them convert to this plain function pointer.
        void (*tamper)(RequestDraft&);
        // An empty text means the draft is accepted.
        QString problem;
    };
    // The count must equal the sum of the numbers before the codes, so 99 fails against 2 + 1. A
    // missing organisation is accepted, but one outside the catalog is refused, and that message
    // names no person. A folio without attendance is allowed, attendance without a folio is not.
    // In a study request the first person is reported, since persons are judged in order.
    const Case cases[] = {
        {"as typed", [](RequestDraft&) {}, QString()},
        {"no organisation yet", [](RequestDraft& d) { d.request.organisation.clear(); }, QString()},
        {"a person read from a saved request keeps its folio",
         [](RequestDraft& d) { d.request.persons[0].Comparece = false; }, QString()},
        {"an invoice number may repeat",
         [](RequestDraft& d) {
             // Both persons get the same identifier, which is allowed because it is an invoice
             // number.
             for (TDatos& p : d.request.persons) {
                 p.TipoIdentif = QStringLiteral("Número de factura");
                 p.Identificador = QStringLiteral("4521");
             }
         },
         QString()},
        {"count that is not the sum", [](RequestDraft& d) { d.request.persons[0].CantDoc = 99; },
         "La persona 1 del borrador: La cantidad de documentos no corresponde con los documentos"},
        {"a document of count 0",
         [](RequestDraft& d) {
             // The sum 0 agrees with the count 0, so this is refused for the document's own
             // number: it must not be zero.
             d.request.persons[1].Documentos = {QStringLiteral("0AB")};
             d.request.persons[1].CantDoc = 0;
         },
         "La persona 2 del borrador: La cantidad de documentos no corresponde con los documentos"},
        {"no documents: a count",
         [](RequestDraft& d) {
             // "Sin Documentos" goes with a count of 0 and nothing else.
             d.request.persons[1].Documentos = {QStringLiteral("Sin Documentos")};
             d.request.persons[1].CantDoc = 2;
         },
         "La persona 2 del borrador: La cantidad de documentos no corresponde con los documentos"},
        {"a code not in the catalog",
         [](RequestDraft& d) { d.request.persons[1].Documentos = {QStringLiteral("1ZZ")}; },
         "La persona 2 del borrador: El tipo de documento está incorrecto"},
        {"a general document in a study request", [](RequestDraft& d) { d.request.studyDocuments = true; },
         "La persona 1 del borrador: El tipo de documento está incorrecto"},
        {"no documents at all", [](RequestDraft& d) { d.request.persons[1].Documentos.clear(); },
         "La persona 2 del borrador: Debe haber algún documento"},
        {"a duplicate identifier", [](RequestDraft& d) { d.request.persons[1] = d.request.persons[0]; },
         "La persona 2 del borrador: El identificador ya está en la tabla, cámbielo!!!!!"},
        {"a duplicate with a blank",
         [](RequestDraft& d) {
             // The copy is reported against the second person, the one that repeats. The added
             // blank does not hide it, as identifiers are compared after trimming.
             d.request.persons[1] = d.request.persons[0];
             d.request.persons[1].Identificador += u' ';
         },
         "La persona 2 del borrador: El identificador ya está en la tabla, cámbielo!!!!!"},
        {"folio abc", [](RequestDraft& d) { d.request.persons[0].Numero = QStringLiteral("abc"); },
         "La persona 1 del borrador: El número de folio está incorrecto"},
        {"hexadecimal folio", [](RequestDraft& d) { d.request.persons[0].Numero = QStringLiteral("$999"); },
         "La persona 1 del borrador: El número de folio está incorrecto"},
        {"attends without a folio", [](RequestDraft& d) { d.request.persons[0].Numero.clear(); },
         "La persona 1 del borrador: El número de folio no puede estar vacío"},
        {"identity card 123",
         [](RequestDraft& d) { d.request.persons[0].Identificador = QStringLiteral("123"); },
         "La persona 1 del borrador: El número de CI está incorrecto"},
        {"passport with a letter",
         [](RequestDraft& d) { d.request.persons[1].Identificador = QStringLiteral("B20431X"); },
         "La persona 2 del borrador: El número de pasaporte está incorrecto"},
        {"an unknown identifier type",
         [](RequestDraft& d) { d.request.persons[1].TipoIdentif = QStringLiteral("DNI"); },
         "La persona 2 del borrador: El tipo de identificador está incorrecto"},
        {"a name of blanks", [](RequestDraft& d) { d.request.persons[1].Nombre = QStringLiteral("  "); },
         "La persona 2 del borrador: El nombre no puede estar vacío"},
        {"digits in a surname",
         [](RequestDraft& d) { d.request.persons[1].PrimerApellido = QStringLiteral("P3rez"); },
         "La persona 2 del borrador: Solo se pueden insertar letras"},
        {"an organisation not in the catalog",
         [](RequestDraft& d) { d.request.organisation = QStringLiteral("NADIE"); },
         "El borrador: El organismo está incorrecto"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RequestDraft draft = typedDraft();
        c.tamper(draft);
        // The rules take the study setting from the draft after the change, so the case that
        // switches it is judged as a study request.
        EXPECT_EQ(judgeDraft(draft, rules(draft.request.studyDocuments), kOrgs), c.problem);
    }

    // What is judged sound comes back as the table keeps it: no blanks at either end.
    RequestDraft padded = typedDraft();
    padded.request.persons[0].Nombre = QStringLiteral(" Ana ");
    padded.request.persons[0].Identificador = QStringLiteral("85010112345 ");
    ASSERT_EQ(judgeDraft(padded, rules(), kOrgs), QString());
    EXPECT_EQ(padded.request.persons[0].Nombre, QStringLiteral("Ana"));
    EXPECT_EQ(padded.request.persons[0].Identificador, QStringLiteral("85010112345"));
}

// A refused draft is kept whole under another name, with the problem as the reason.
TEST(DraftStore, ARefusedDraftIsSetAsideWithTheProblem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("FileInitostrevia.borrador"));
    RequestDraft tampered = typedDraft();
    // The draft is still well formed, so it parses; the judging function is what rejects it. That
    // is why the result is `Refused` and not `SetAside`.
    tampered.request.persons[0].CantDoc = 99;
    const QByteArray bytes = serializeDraft(tampered);
    writeBytes(path, bytes);
    DraftStore store(path);
    ASSERT_TRUE(store.acquire());
    RequestDraft read;
    QString aside;
    QString reason;
    // `load` calls this on the parsed draft, and a text that is not empty makes it refuse the
    // draft and hand that text on as the reason.
    const auto judge = [](RequestDraft& d) { return judgeDraft(d, rules(), kOrgs); };
    ASSERT_EQ(store.load(&read, &aside, &reason, judge), DraftStore::Found::Refused);
    EXPECT_EQ(reason,
              QStringLiteral(
                  "La persona 1 del borrador: La cantidad de documentos no corresponde con los documentos"));
    EXPECT_FALSE(QFile::exists(path));
    QFile kept(aside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The file set aside still holds the count of 99: the refusal neither corrects nor shortens
    // it.
    EXPECT_EQ(kept.readAll(), bytes);
}
