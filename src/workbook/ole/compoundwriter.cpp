// The compound-file container through libgsf: a memory sink, an MS-OLE outfile, one child stream.
#include "workbook/ole/compoundwriter.h"

#include "workbook/ole/gsf.h"
#include "workbook/workbookerror.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output.h>

#include <memory>

namespace workbook::ole
{

namespace
{

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T> using GsfPtr = std::unique_ptr<T, GObjectUnref>;

[[noreturn]] void fail(GsfOutput* output, const char* step)
{
    const GError* error = output ? gsf_output_error(output) : nullptr;
    const QString reason =
        error && error->message ? QString::fromUtf8(error->message) : QStringLiteral("causa desconocida");
    throw WorkbookError(
        QStringLiteral("No se pudo formar el archivo compuesto (%1): %2").arg(QLatin1String(step), reason));
}

} // namespace

QByteArray writeCompoundFile(const QString& streamName, const std::vector<std::uint8_t>& data)
{
    ensureGsfInitialised();
    GsfPtr<GsfOutput> sink(gsf_output_memory_new());
    if (!sink)
        fail(nullptr, "salida en memoria");
    GsfPtr<GsfOutfile> outfile(gsf_outfile_msole_new(sink.get()));
    if (!outfile)
        fail(sink.get(), "contenedor");
    const QByteArray name = streamName.toUtf8();
    GsfPtr<GsfOutput> stream(gsf_outfile_new_child(outfile.get(), name.constData(), FALSE));
    if (!stream)
        fail(GSF_OUTPUT(outfile.get()), "flujo");
    if (!gsf_output_write(stream.get(), data.size(), data.data()))
        fail(stream.get(), "datos del flujo");
    if (!gsf_output_close(stream.get()))
        fail(stream.get(), "cierre del flujo");
    if (!gsf_output_close(GSF_OUTPUT(outfile.get())))
        fail(GSF_OUTPUT(outfile.get()), "cierre del contenedor");
    stream.reset();
    outfile.reset();
    const auto size = gsf_output_size(sink.get());
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink.get()));
    if (!bytes || size <= 0)
        fail(sink.get(), "salida en memoria");
    return QByteArray(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
}

} // namespace workbook::ole
