// ostrevia-xls: prints the first sheet of a request workbook as text or as a PDF page, or writes
// sample request workbooks. The PDF page is drawn by the helper program ostrevia-xls-pdf, so that
// the other commands run on Qt Core alone.
#include "request/documentlist.h"
#include "request/entryvalidation.h"
#include "workbook/protectionpassword.h"
#include "workbook/requestcodec.h"
#include "workbook/requestworkbook.h"
#include "workbook/xlsformat.h"
#include "xlstoolmessages.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace
{

// Runs one of three commands chosen in main from the number of arguments and the command word.
// dump reads a workbook and prints its first sheet's state and cells on standard output; pdf hands
// its two paths to a helper program that takes over the process; sample builds an invented request
// and saves it one or more times. Complaints go to the error stream, and the returned number
// becomes the exit code: 0 for success, 1 for wrong usage, 2 when the helper cannot be run or a
// sample cannot be written.
const QString kUsage = QStringLiteral("usage: ostrevia-xls dump FILE | ostrevia-xls pdf IN.xls OUT.pdf | "
                                      "ostrevia-xls sample OUT.xls [--persons N] [--repeat R]");

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

using xlstool::err;
using xlstool::refusal;

int usageError()
{
    err() << kUsage << Qt::endl;
    return 1;
}

// Column letters are a base 26 without a zero digit, hence the n - 1 in both steps: 26 gives Z and
// stops, while 28 gives B, then 1 remains and puts A before it, making AB. Columns count from 1; 0
// gives an empty name.
QString columnName(int column)
{
    QString name;
    for (int n = column; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

// Keeps each cell of the dump on one line with a single separating tab. The backslash itself is
// doubled, so that a backslash followed by n in a cell reads differently from a line break.
QString escaped(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\')
            result += QStringLiteral("\\\\");
        else if (c == u'\t')
            result += QStringLiteral("\\t");
        else if (c == u'\n')
            result += QStringLiteral("\\n");
        else
            result += c;
    }
    return result;
}

// Does the protection password lift the sheet's protection? "none" when there is nothing to lift.
QString passwordState(const workbook::Worksheet& sheet)
{
    // A protected sheet whose stored verifier is 0 counts as having no password.
    if (!sheet.ProtectContents() || sheet.passwordVerifier() == 0)
        return QStringLiteral("none");
    return workbook::passwordVerifier(workbook::protectionPassword()) == sheet.passwordVerifier()
               ? QStringLiteral("ok")
               : QStringLiteral("wrong");
}

// Every workbook is listed, a request or not; a file that is no readable workbook is refused as
// "Abrir" refuses it.
int dump(const QString& fileName)
{
    const workbook::RequestWorkbook reading =
        workbook::readRequestWorkbook(fileName, workbook::protectionPassword());
    // The book is tested, not the refusal, so a workbook that is readable but no request is still
    // listed. The next line relies on a refusal being there whenever the book is missing.
    if (!reading.book)
        return refusal(fileName, *reading.refusal);
    const workbook::Worksheet& sheet = reading.book->WorkSheets(1);
    out() << "protected: " << (sheet.ProtectContents() ? "yes" : "no") << '\n';
    out() << "password: " << passwordState(sheet) << '\n';
    // The cells' keys are (row, column), so the name is put together from second, then first: key
    // (3, 2) prints as B3. Cells that display nothing are left out.
    for (const auto& [address, data] : sheet.cells()) {
        const QString text = workbook::displayText(data.value);
        if (!text.isEmpty())
            out() << columnName(address.second) << address.first << '\t' << escaped(text) << '\n';
    }
    out().flush();
    return 0;
}

// The helper that draws the PDF page: beside the tool in the build tree, in the program's
// libexec folder once installed.
QString pdfHelper()
{
    const QString dir = QCoreApplication::applicationDirPath();
    // The first executable candidate wins, so a helper beside the tool goes before the installed
    // one. The macro must be a string literal holding a path relative to the tool's folder.
    for (const QString& candidate : {dir + QStringLiteral("/ostrevia-xls-pdf"),
                                     dir + QStringLiteral("/" OSTREVIA_XLS_PDF_FROM_BINDIR)}) {
        if (QFileInfo(candidate).isExecutable())
            return candidate;
    }
    return QString();
}

// Replaces this process by the helper, which prints and exits as the command does.
int pdf(const QString& input, const QString& output)
{
    const QString helper = pdfHelper();
    if (helper.isEmpty()) {
        err() << "ostrevia-xls: the PDF helper ostrevia-xls-pdf is missing beside "
              << QCoreApplication::applicationDirPath() << Qt::endl;
        return 2;
    }
    // These arrays own the bytes that the argument list points into, so they have to live until
    // execv.
    const QByteArray program = QFile::encodeName(helper);
    const QByteArray in = QFile::encodeName(input);
    const QByteArray outputName = QFile::encodeName(output);
    // The program's own path comes first because the helper expects three arguments counting its
    // name; the null pointer ends the list.
    char* const arguments[] = {const_cast<char*>(program.constData()), const_cast<char*>(in.constData()),
                               const_cast<char*>(outputName.constData()), nullptr};
    ::execv(program.constData(), arguments);
    // Reached when execv fails, since on success it does not return.
    err() << "ostrevia-xls: cannot run " << helper << ": " << QString::fromLocal8Bit(std::strerror(errno))
          << Qt::endl;
    return 2;
}

// The texts are UTF-8 and have to be read with QString::fromUtf8, as sampleRequest does.
struct InventedPerson {
    const char* given;
    const char* first;
    const char* second;
};

constexpr std::array<InventedPerson, 10> kPersons = {{
    {"María José", "Quintero", "Albán"},
    {"Ernesto", "Villalobos", "Núñez"},
    {"Yanelis", "Cabrera", "Ortíz"},
    {"Iñaki", "Sotolongo", "Peña"},
    {"Dayamí", "Echevarría", "Rosell"},
    {"Osvaldo", "Manzano", "Díaz"},
    {"Lourdes", "Betancourt", "Ibarra"},
    {"Rubén", "Castellanos", "Fajardo"},
    {"Áurea", "Montalvo", "Leyva"},
    {"Julián", "Carbonell", "Agüero"},
}};

// Identifiers of the four kinds in turn: identity card, Cuban passport, other passport, invoice.
QString inventedIdentifier(int k)
{
    // k scales the number within each kind, so persons four apart get different identifiers: 0
    // gives 85010112345, 1 gives B204317, 2 gives XK7713262, 3 gives 40103 and 4 gives
    // 85010116397.
    switch (k % 4) {
    case 0:
        return QStringLiteral("%1").arg(85010112345LL + k * 1013LL);
    case 1:
        return QStringLiteral("B%1").arg(204310 + k * 7, 6, 10, QChar(u'0'));
    case 2:
        return QStringLiteral("XK%1").arg(7713200 + k * 31);
    default:
        return QString::number(40100 + k);
    }
}

// Everything varies by the index k alone, so the same number of persons gives the same content.
// With 0 persons the request has its heading fields and an empty list.
request::Request sampleRequest(int persons)
{
    const QStringList& relations = request::kRelationWords;
    static const QStringList remarks = {QStringLiteral("Trae el original y dos copias"),
                                        QStringLiteral("Legalización urgente, viaja el día 20"),
                                        QStringLiteral("Título con enmienda; revisar la firma del decano")};
    request::Request content;
    content.organisation = QStringLiteral("INSTITUTO SUPERIOR DE CERÁMICA ARTÍSTICA DEL VALLE");
    content.studyDocuments = true;
    content.requester = QStringLiteral("Marta Elena Quintana Ruiz");
    content.processor = QStringLiteral("Rolando Fuentes Abreu");
    for (int k = 0; k < persons; ++k) {
        // The names start again after the tenth person, so person 10 shares a name with person 0
        // but not the identifier.
        const InventedPerson& person = kPersons[static_cast<std::size_t>(k) % kPersons.size()];
        // Persons 5, 12, 19 and so on carry a relation word in place of a number; the others count
        // up from 1201.
        const QString numero = k % 7 == 5 ? relations[(k / 7) % relations.size()] : QString::number(1201 + k);
        const bool noDocuments = k == 3;
        // The count has to match the summary below. Person 0 gets 1 + 0 + 2 = 3, written 1TU,2CN;
        // person 1 gets 2, written 2TU; person 3 has none. The extra 2 for multiples of three is
        // the CN part, which count - 2 takes off again.
        const int count = noDocuments ? 0 : 1 + k % 4 + (k % 3 == 0 ? 2 : 0);
        const QString summary = noDocuments  ? QStringLiteral(" Sin  Documentos ")
                                : k % 3 == 0 ? QStringLiteral("%1TU,2CN").arg(count - 2)
                                             : QStringLiteral("%1TU").arg(count);
        request::TDatos datos;
        datos.Numero = numero;
        datos.Nombre = QString::fromUtf8(person.given);
        datos.PrimerApellido = QString::fromUtf8(person.first);
        datos.SegundoApellido = QString::fromUtf8(person.second);
        datos.Identificador = inventedIdentifier(k);
        // Worked out from the identifier just set, so this line must follow it.
        datos.TipoIdentif = request::ObtenerTipoIdentif(datos.Identificador);
        datos.Documentos = request::splitSummary(summary);
        datos.CantDoc = count;
        // Persons 1, 4 and 7 take the three remarks in turn, and person 10 starts over.
        datos.Observaciones = k % 3 == 1 ? remarks[(k / 3) % remarks.size()] : QString();
        content.persons.push_back(std::move(datos));
    }
    return content;
}

// Moves i onto the option's value, so that the caller's loop steps past it. Both bounds are
// allowed; a missing, non-numeric or out-of-range value gives nullopt.
std::optional<int> optionValue(const QStringList& args, qsizetype& i, int low, int high)
{
    if (i + 1 >= args.size())
        return std::nullopt;
    bool ok = false;
    const int value = args[++i].toInt(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

int sample(const QStringList& args)
{
    int persons = request::kMaxPersons;
    int repeat = 1;
    // args[2] is the output file, so options start at 3. A repeated option overrides the earlier
    // one.
    for (qsizetype i = 3; i < args.size(); ++i) {
        std::optional<int> value;
        // The condition tests whether the optional holds a value, not the number in it, so
        // --persons 0 is accepted. An unknown word or a bad value falls through to the usage error
        // before anything is written.
        if (args[i] == QStringLiteral("--persons") && (value = optionValue(args, i, 0, request::kMaxPersons)))
            persons = *value;
        else if (args[i] == QStringLiteral("--repeat") && (value = optionValue(args, i, 1, 1000000)))
            repeat = *value;
        else
            return usageError();
    }
    request::Request content = sampleRequest(persons);
    content.packageNumber = 17;
    const QString dateText = workbook::formatSaveDate(QDate::currentDate());
    // Each round saves the same content and date to the same path, and the first failure ends the
    // run.
    for (int r = 0; r < repeat; ++r) {
        const reference::Result<> saved =
            workbook::saveRequest(content, dateText, args[2], workbook::protectionPassword());
        if (!saved.ok()) {
            err() << "ostrevia-xls: cannot write " << args[2] << ": " << saved.message() << Qt::endl;
            return 2;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Has to exist before pdfHelper asks for the application's folder.
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args[1] == QStringLiteral("dump"))
        return dump(args[2]);
    if (args.size() == 4 && args[1] == QStringLiteral("pdf"))
        return pdf(args[2], args[3]);
    // The sizes count the program's name. sample takes three or more because it parses its own
    // options.
    if (args.size() >= 3 && args[1] == QStringLiteral("sample"))
        return sample(args);
    return usageError();
}
