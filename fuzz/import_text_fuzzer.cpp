// libFuzzer entry point: arbitrary bytes as a list of persons in text, as pasted (UTF-8) and as a
// .csv file (encoding and separator detected), then mapped, judged and written back as CSV.
#include "import/delimitedtext.h"
#include "import/listfile.h"
#include "import/personimport.h"
#include "reference/identifiertypes.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

namespace
{

void judge(const import::ListReading& reading)
{
    if (!reading.ok())
        return;
    static const import::ImportContext context = [] {
        import::ImportContext c;
        c.rules.listaIdentif = reference::identifierTypes();
        c.rules.listaDocs = {QStringLiteral("NACIM:Certificación de nacimiento1"),
                             QStringLiteral("ANTPEN:Certificado de antecedentes penales1"),
                             QStringLiteral("TITUNI:Título universitario2")};
        return c;
    }();
    for (const import::ListSheet& sheet : reading.sheets) {
        const import::ImportPlan plan = import::judgeList(sheet, import::detectMapping(sheet), context);
        (void)import::remainingRowsCsv(plan).size();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    judge(import::readPastedText(QString::fromUtf8(bytes)));
    judge(import::readListBytes(bytes, QStringLiteral("lista.csv")));
    return 0;
}
