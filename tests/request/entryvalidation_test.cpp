// Entry validation: the folio and identifier rules, the order of ObtenerDatos's messages, the
// record it delivers, the key filters and the identifier type of a person read from a workbook.
#include "reference/identifiertypes.h"
#include "request/documentlist.h"
#include "request/entryvalidation.h"

#include <gtest/gtest.h>

using namespace request;
using reference::kCarneIdentidad;
using reference::kNumeroFactura;
using reference::kOtroPasaporte;
using reference::kPasaporteCubano;

namespace
{

// Checks the entry rules from the single field up to the whole record. obtenerNumero and
// obtenerIdentificador return a value or an error text, and ObtenerDatos applies such rules to all
// the editors of a person, stopping at the first failure or delivering a record. Its cases start
// from validEditors and spoil chosen fields, so those editors must stay valid. An empty message
// stands for success throughout, which is why the tests compare with this constant and branch on
// isEmpty. The key filters and the type derived from an identifier's length are checked on their
// own.
const QString kOk; // no message

TEST(EntryValidation, FolioOrRelation)
{
    struct Case {
        QString folio;
        bool comparece;
        QString relation;
        QString value;
        QString message;
    };
    // With the box ticked the folio is required and the relation ignored; unticked, the folio must
    // be empty and the relation becomes the value. The form is judged before the size, and the
    // limits are 1 and 9999. Numbers too long for an integer still get the message for their side:
    // "-99999999999" is not above zero and twenty nines exceed four digits. An accepted folio is
    // kept as typed, so "+7" keeps its sign.
    const Case cases[] = {
        {"12", true, "", "12", kOk},
        {"9999", true, "", "9999", kOk},
        {"+7", true, "", "+7", kOk},
        {"1", true, "Fam", "1", kOk},
        {"", false, "Fam", "Fam", kOk},
        {"", false, "", "", kOk},
        // Blanks at either end, pasted, are not part of the folio.
        {" 12", true, "", "12", kOk},
        {"12 ", true, "", "12", kOk},
        {"\t12\n", true, "", "12", kOk},
        {" ", true, "", "", "El número de folio no puede estar vacío"},
        {"", true, "Fam", "", "El número de folio no puede estar vacío"},
        {"12", false, "", "", "Debe marcar comparecencia"},
        {"1a", true, "", "", "El número de folio está incorrecto"},
        {"1 2", true, "", "", "El número de folio está incorrecto"},
        {"-", true, "", "", "El número de folio está incorrecto"},
        {"+-1", true, "", "", "El número de folio está incorrecto"},
        // No folio is written in hexadecimal.
        {"$999", true, "", "", "El número de folio está incorrecto"},
        {"0x12", true, "", "", "El número de folio está incorrecto"},
        {"x12", true, "", "", "El número de folio está incorrecto"},
        {"$FFFFFFFF", true, "", "", "El número de folio está incorrecto"},
        {"0", true, "", "", "El número de folio tiene que ser mayor que cero"},
        {"0000", true, "", "", "El número de folio tiene que ser mayor que cero"},
        {"-0", true, "", "", "El número de folio tiene que ser mayor que cero"},
        {"-5", true, "", "", "El número de folio tiene que ser mayor que cero"},
        {"-99999999999", true, "", "", "El número de folio tiene que ser mayor que cero"},
        {"10000", true, "", "", "El número de folio no puede exceder los cuatro dígitos"},
        {"99999999999999999999", true, "", "", "El número de folio no puede exceder los cuatro dígitos"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(("'" + c.folio + "' " + c.relation).toStdString());
        const FieldResult result = obtenerNumero(c.folio, c.comparece, c.relation);
        EXPECT_EQ(result.error, c.message);
        // On a refusal only the message counts, so the value column is not compared then.
        if (c.message.isEmpty()) {
            EXPECT_EQ(result.value, c.value);
        }
    }
}

// An identity card begins with a date YYMMDD; the century is not written.
TEST(EntryValidation, IdentityCardBeginsWithARealDate)
{
    const QString ci = "El número de CI está incorrecto";
    struct Case {
        const char* date; // the first six digits; five more follow
        bool valid;
    };
    // The valid dates include the last day of each month; the refused ones include day 31 in the
    // months of 30 days and both 30 and 31 February. In "992000" month and day are both out of
    // range.
    const Case cases[] = {
        {"850101", true},  {"851231", true},  {"000101", true},  {"991231", true},  {"850131", true},
        {"850331", true},  {"850430", true},  {"850531", true},  {"850630", true},  {"850731", true},
        {"850831", true},  {"850930", true},  {"851031", true},  {"851130", true},  {"850228", true},
        {"850229", true}, // 29 February in any year: 1985 or 2085, the card does not say
        {"000229", true},  {"960229", true},  {"850230", false}, {"850231", false}, {"850431", false},
        {"850631", false}, {"850931", false}, {"851131", false}, {"851301", false}, // month 13
        {"850132", false},                                                          // day 32
        {"850001", false},                                                          // month 00
        {"850100", false},                                                          // day 00
        {"000000", false}, {"859901", false}, {"851299", false}, {"992000", false},
    };
    for (const Case& c : cases) {
        // The five fixed digits bring the text to the eleven a card needs, so only the date can
        // cause a refusal.
        const QString identifier = QString::fromLatin1(c.date) + QStringLiteral("12345");
        SCOPED_TRACE(identifier.toStdString());
        const FieldResult result = obtenerIdentificador(kCarneIdentidad, identifier);
        EXPECT_EQ(result.error, c.valid ? kOk : ci);
        if (c.valid) {
            EXPECT_EQ(result.value, identifier);
        }
    }
    // The date rule is the identity card's alone.
    EXPECT_TRUE(obtenerIdentificador(kOtroPasaporte, "85130112345").ok());
}

TEST(EntryValidation, IdentifierByType)
{
    const QString ci = "El número de CI está incorrecto";
    const QString factura = "El número de factura está incorrecto";
    const QString pasaporte = "El número de pasaporte está incorrecto";
    struct Case {
        QString type;
        QString identifier;
        QString message;
    };
    // A card needs eleven plain digits after trimming: " 8501011234" has eleven characters but ten
    // digits, and a sign does not count as one. Numeric invoices have a range, with 1234 and
    // 123456 inside and 123 and 1234567 outside, while the letters "AB" and "ABCDEFGH" pass. A
    // Cuban passport is a capital A, B or C and exactly six digits. Emptiness is judged before the
    // type, so an empty type with an empty identifier gets the message about the identifier.
    const Case cases[] = {
        {kCarneIdentidad, "", "El identificador no puede estar vacío"},
        {"", "", "El identificador no puede estar vacío"},
        {kCarneIdentidad, "99123199999", kOk},
        {kCarneIdentidad, "00000000000", ci},    // month 00 is no date
        {kCarneIdentidad, " 85010112345 ", kOk}, // pasted blanks at either end are dropped
        {kCarneIdentidad, "99123200000", ci},
        {kCarneIdentidad, "8501011234", ci},
        {kCarneIdentidad, "850101123456", ci},
        {kCarneIdentidad, "-8501011234", ci},
        {kCarneIdentidad, "+8501011234", ci},
        {kCarneIdentidad, " 8501011234", ci},
        {kCarneIdentidad, "ABC", ci},
        {kCarneIdentidad, "ABCDEFGHIJK", ci},
        {kCarneIdentidad, "8501011234X", ci},
        {kCarneIdentidad, "0x000000001", ci},
        {kCarneIdentidad, "8501 011234", ci},
        {kCarneIdentidad, QString::fromUtf8("8501011234\u0663"), ci}, // an Arabic-Indic digit
        {kCarneIdentidad, "85010", ci},
        {kNumeroFactura, "123", factura},
        {kNumeroFactura, "1234", kOk},
        {kNumeroFactura, "123456", kOk},
        {kNumeroFactura, "1234567", factura},
        {kNumeroFactura, "-123", factura},
        {kNumeroFactura, "$FFFF", kOk},
        {kNumeroFactura, "$FFFFFFFF", factura},
        {kNumeroFactura, "AB", kOk},
        {kNumeroFactura, "ABCDEFGH", kOk},
        {kPasaporteCubano, "A123456", kOk},
        {kPasaporteCubano, "B000000", kOk},
        {kPasaporteCubano, "C999999", kOk},
        {kPasaporteCubano, "a123456", pasaporte},
        {kPasaporteCubano, "D123456", pasaporte},
        {kPasaporteCubano, "A12345", pasaporte},
        {kPasaporteCubano, "A1234567", pasaporte},
        {kPasaporteCubano, "A-12345", pasaporte},
        {kPasaporteCubano, "B20431X", pasaporte},
        {kPasaporteCubano, "A$12345", pasaporte},
        {kPasaporteCubano, "A$FFFFF", pasaporte},
        {kPasaporteCubano, "AXFFFFF", pasaporte},
        {kPasaporteCubano, "Aabcdef", pasaporte},
        {kPasaporteCubano, "A 12345", pasaporte},
        {kOtroPasaporte, "x", kOk},
        {"", "12", kOk}, // the type is judged later
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.type + " '" + c.identifier + "'").toStdString());
        const FieldResult result = obtenerIdentificador(c.type, c.identifier);
        EXPECT_EQ(result.error, c.message);
        if (c.message.isEmpty()) {
            // The value delivered is the trimmed text, not the one typed.
            EXPECT_EQ(result.value, c.identifier.trimmed());
        }
    }
}

// Gives a person that passes all the checks, by value, so that a test can change its own copy. The
// second surname is left empty because it may be, and the two items collect into "2AB" and "1CD"
// with a total of 3. A change here also alters what ObtenerDatosDeliversEveryField expects.
PersonEditors validEditors()
{
    PersonEditors e;
    e.folio = "12";
    e.comparece = true;
    e.nombre = "Ana";
    e.primerApellido = QString::fromUtf8("Pérez");
    e.segundoApellido = "";
    e.identificador = "85010112345";
    e.tipo = kCarneIdentidad;
    e.documentItems = {"2 AB:x1", "1 CD:y1"};
    e.observaciones = "urgente";
    return e;
}

// One table of editor states: the message is always that of the first failing field, in the
// order folio, name, first surname, identifier, identifier type, documents.
TEST(EntryValidation, ObtenerDatosReportsTheFirstFailingField)
{
    struct Case {
        const char* name;
        // A plain function pointer takes only lambdas without captures, so a change works on its
        // argument and on constants of the file.
        void (*change)(PersonEditors&);
        QString message;
        PersonField field; // the editor the clerk is sent back to
    };
    // Many cases spoil a later field as well as the one reported, so they fail if two checks
    // change places. A case that spoils a single field checks its rule but not its position.
    const Case cases[] = {
        {"all valid", [](PersonEditors&) {}, kOk, PersonField::None},
        {"folio before everything",
         [](PersonEditors& e) {
             // Four fields are wrong at once, from the folio to the documents, and the first one
             // wins.
             e.folio = "0";
             e.nombre = "";
             e.tipo = "";
             e.documentItems = {};
         },
         "El número de folio tiene que ser mayor que cero", PersonField::Folio},
        {"empty folio, box ticked",
         [](PersonEditors& e) {
             e.folio = "";
             e.nombre = "";
         },
         "El número de folio no puede estar vacío", PersonField::Folio},
        {"folio without the box",
         [](PersonEditors& e) {
             // The folio "12" stays in place, so what is wrong is the box, and the clerk is sent
             // there and not to the folio.
             e.comparece = false;
             e.primerApellido = "";
         },
         "Debe marcar comparecencia", PersonField::Comparece},
        {"name before identifier",
         [](PersonEditors& e) {
             e.nombre = "";
             e.identificador = "";
         },
         "El nombre no puede estar vacío", PersonField::Nombre},
        {"a name of blanks is empty",
         [](PersonEditors& e) {
             // The surname is emptied too, so the message also shows that a name of blanks fails
             // as the name and is not passed over.
             e.nombre = " \t";
             e.primerApellido = "";
         },
         "El nombre no puede estar vacío", PersonField::Nombre},
        {"pasted digits in a name", [](PersonEditors& e) { e.nombre = "Ana2"; },
         "Solo se pueden insertar letras", PersonField::Nombre},
        {"pasted digits in both surnames",
         [](PersonEditors& e) { e.primerApellido = e.segundoApellido = "Gil 3"; },
         "Solo se pueden insertar letras", PersonField::PrimerApellido},
        {"pasted digits in the second surname",
         [](PersonEditors& e) {
             // The second surname may be empty but not hold digits, and it is judged before the
             // identifier.
             e.segundoApellido = "Gil 3";
             e.identificador = "";
         },
         "Solo se pueden insertar letras", PersonField::SegundoApellido},
        {"empty first surname before digits in the second",
         [](PersonEditors& e) {
             // Both surnames are wrong; the first one's emptiness is told before the digits in the
             // second.
             e.primerApellido = "  ";
             e.segundoApellido = "9";
         },
         "El primer apellido no puede estar vacío", PersonField::PrimerApellido},
        {"identifier before type",
         [](PersonEditors& e) {
             e.identificador = "";
             e.tipo = "";
         },
         "El identificador no puede estar vacío", PersonField::Identificador},
        {"identity card rule",
         [](PersonEditors& e) {
             // The digits begin with 991232, and day 32 does not exist. The missing documents come
             // later in the order and stay untold.
             e.identificador = "99123200000";
             e.documentItems = {};
         },
         "El número de CI está incorrecto", PersonField::Identificador},
        {"invoice rule",
         [](PersonEditors& e) {
             e.tipo = kNumeroFactura;
             e.identificador = "123";
         },
         "El número de factura está incorrecto", PersonField::Identificador},
        {"passport rule",
         [](PersonEditors& e) {
             e.tipo = kPasaporteCubano;
             e.identificador = "D123456";
         },
         "El número de pasaporte está incorrecto", PersonField::Identificador},
        {"no type",
         [](PersonEditors& e) {
             // The identifier is still a valid card number; with no type its rule is not applied,
             // and the type itself is then refused, before the documents.
             e.tipo = "";
             e.documentItems = {};
         },
         "El tipo de identificador está incorrecto", PersonField::TipoIdentif},
        {"type in other case", [](PersonEditors& e) { e.tipo = QString::fromUtf8("carné de identidad"); },
         "El tipo de identificador está incorrecto", PersonField::TipoIdentif},
        {"no documents", [](PersonEditors& e) { e.documentItems = {}; }, "Debe haber algún documento",
         PersonField::Documentos},
        {"relation person, no documents",
         [](PersonEditors& e) {
             // With the folio empty and the box unticked the relation "Poder" stands in the
             // folio's place, so the documents are the only thing left to refuse.
             e.folio = "";
             e.comparece = false;
             e.relation = "Poder";
             e.documentItems = {};
         },
         "Debe haber algún documento", PersonField::Documentos},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh set for each case keeps one case's changes out of the next.
        PersonEditors editors = validEditors();
        c.change(editors);
        const ObtenerDatosResult result = ObtenerDatos(editors, reference::identifierTypes());
        EXPECT_EQ(result.message, c.message);
        // A record is present exactly when there is no message, so a caller may test either.
        EXPECT_EQ(result.record.has_value(), c.message.isEmpty());
        // The field is None on success, so it too agrees with the message.
        EXPECT_EQ(result.field, c.field);
        // The kind a caller branches on, never the message's wording.
        EXPECT_EQ(result.refusal, c.message.isEmpty()                   ? Refusal::None
                                  : c.message == kMsgDebeHaberDocumento ? Refusal::NoDocuments
                                                                        : Refusal::Other);
    }
}

TEST(EntryValidation, ObtenerDatosDeliversEveryField)
{
    const ObtenerDatosResult result = ObtenerDatos(validEditors(), reference::identifierTypes());
    ASSERT_TRUE(result.record.has_value());
    // SegundoApellido is not set below: its editor is empty, and the default empty text must equal
    // what is delivered.
    TDatos expected;
    expected.Numero = "12";
    expected.Identificador = "85010112345";
    expected.TipoIdentif = kCarneIdentidad;
    expected.Nombre = "Ana";
    expected.PrimerApellido = QString::fromUtf8("Pérez");
    // The items have lost their blank and the text after the colon; the count below is 2 + 1.
    expected.Documentos = {"2AB", "1CD"};
    expected.CantDoc = 3;
    expected.Observaciones = "urgente";
    expected.Comparece = true;
    EXPECT_EQ(*result.record, expected);

    // The other way to a valid record: no folio, box unticked, and the relation delivered in
    // Numero.
    PersonEditors relation = validEditors();
    relation.folio = "";
    relation.comparece = false;
    relation.relation = "Fam";
    relation.tipo = kNumeroFactura;
    relation.identificador = "4521";
    // The marker satisfies the rule that there must be some document, although its count is 0.
    relation.documentItems = {"Sin Documentos"};
    const auto record = ObtenerDatos(relation, reference::identifierTypes()).record;
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->Numero, "Fam");
    EXPECT_FALSE(record->Comparece);
    EXPECT_EQ(record->Documentos, QStringList({"Sin Documentos"}));
    EXPECT_EQ(record->CantDoc, 0);
}

// Pasted text: the request keeps fields without blanks at either end, so a duplicate with a
// trailing blank is the same identifier, and a name pasted as two lines is one line.
TEST(EntryValidation, PastedBlanksAndLineBreaks)
{
    PersonEditors pasted = validEditors();
    pasted.folio = " 12 ";
    pasted.nombre = QString::fromUtf8(" Ana\n");
    pasted.primerApellido = QString::fromUtf8("Pérez ");
    // A second surname of blanks is trimmed to nothing and accepted, while the same blanks in the
    // name or the first surname are refused.
    pasted.segundoApellido = "  ";
    pasted.identificador = "85010112345 ";
    const auto record = ObtenerDatos(pasted, reference::identifierTypes()).record;
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->Numero, "12");
    EXPECT_EQ(record->Nombre, "Ana");
    EXPECT_EQ(record->PrimerApellido, QString::fromUtf8("Pérez"));
    EXPECT_EQ(record->SegundoApellido, "");
    EXPECT_EQ(record->Identificador, "85010112345");

    struct Case {
        QString pasted;
        QString oneLine;
    };
    // A tab or a line break becomes one blank, and \r\n counts as a single break. Blanks are
    // neither merged nor trimmed: two breaks give two blanks, and "línea\n" keeps one at its end.
    // Trimming is a separate matter, seen in the record above.
    const Case cases[] = {
        {"Ana\nMaría", "Ana María"},  {"Ana\r\nMaría", "Ana María"},
        {"Ana\rMaría", "Ana María"},  {"a\tb", "a b"},
        {"a\n\nb", "a  b"},           {"línea\n", "línea "},
        {"sin cambio", "sin cambio"}, {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted.toStdString());
        EXPECT_EQ(oneLine(c.pasted), c.oneLine);
        // Applying it to its own result must change nothing, so a text may pass through it more
        // than once.
        EXPECT_EQ(oneLine(c.oneLine), c.oneLine);
    }
}

TEST(EntryValidation, KeyFilters)
{
    // The blank at the end belongs to the message and is compared with it.
    const QString asignado = "Su número de folio ya fue asignado ";
    const QString digitos = "Solo se pueden insertar dígitos";
    const QString letras = "Solo se pueden insertar letras";
    struct Case {
        QChar c;
        // When true, the folio editor takes no new characters.
        bool relationLocked;
        QString folio;
        QString name;
    };
    // Character 8 is the backspace, which must pass even when locked. Unlocked, the folio filter
    // refuses the letters a to z in either case but lets é, blanks and signs through; it is a
    // first sieve, and obtenerNumero still refuses "$999" afterwards. Locked, it refuses digits
    // and letters alike, Ñ included, with the message about the assigned folio. The name filter
    // refuses the digits 0 to 9 and does not depend on the lock.
    const Case cases[] = {
        {u'5', false, kOk, letras},       {u'5', true, asignado, letras}, {u'a', false, digitos, kOk},
        {u'Z', false, digitos, kOk},      {u'a', true, asignado, kOk},    {QChar(8), true, kOk, kOk},
        {QChar(8), false, kOk, kOk},      {u' ', false, kOk, kOk},        {u'-', false, kOk, kOk},
        {u'$', false, kOk, kOk},          {QChar(0xE9), false, kOk, kOk}, {QChar(0xD1), true, asignado, kOk},
        {QChar(0x0663), false, kOk, kOk}, // an Arabic-Indic digit is no "0" to "9"
    };
    for (const auto& c : cases) {
        // The trace shows the character's code, since a backspace cannot be read in a failure
        // message.
        SCOPED_TRACE(int(c.c.unicode()));
        EXPECT_EQ(folioKeyRefusal(c.c, c.relationLocked), c.folio);
        EXPECT_EQ(nameKeyRefusal(c.c), c.name);
    }
}

TEST(EntryValidation, IdentifierTypeFromItsLength)
{
    struct Case {
        QString identifier;
        QString type;
    };
    // Five or six characters mean an invoice, seven beginning with a capital A, B or C a Cuban
    // passport, eleven an identity card, and the rest another passport. Length decides without a
    // look at the digits, so "ABCDEFGHIJK" counts as a card. The result is not proof that the
    // identifier passes its type's rule, nor the reverse: "4521" is an acceptable invoice number
    // but is taken here for another passport.
    const Case cases[] = {
        {"", kOtroPasaporte},
        {"4521", kOtroPasaporte},
        {"45210", kNumeroFactura},
        {"452100", kNumeroFactura},
        {"ABCDE", kNumeroFactura},
        {"A123456", kPasaporteCubano},
        {"B123456", kPasaporteCubano},
        {"C123456", kPasaporteCubano},
        {"a123456", kOtroPasaporte},
        {"D123456", kOtroPasaporte},
        {"1234567", kOtroPasaporte},
        {"12345678", kOtroPasaporte},
        {"85010112345", kCarneIdentidad},
        {"ABCDEFGHIJK", kCarneIdentidad},
        {"850101123456", kOtroPasaporte},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier.toStdString());
        EXPECT_EQ(ObtenerTipoIdentif(c.identifier), c.type);
    }
}

} // namespace
