// libgsf as an independent writer and reader of compound files.
#include "workbook/gsfcompound.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <memory>
#include <mutex>
#include <stdexcept>

namespace gsfcheck
{

namespace
{

// Both public functions call this first, since libgsf's types must be registered before use.
// call_once lets the calls come in any number and from several threads.
void ensureGsfInitialised()
{
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

// Gives back one reference instead of destroying the object, which lives on while another libgsf
// object still refers to it.
struct GObjectUnref {
    void operator()(gpointer object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template <typename T> using GPtr = std::unique_ptr<T, GObjectUnref>;

} // namespace

QByteArray writeWithGsf(const std::vector<std::pair<QString, QByteArray>>& streams)
{
    ensureGsfInitialised();
    GPtr<GsfOutput> memory(gsf_output_memory_new());
    GPtr<GsfOutfile> outfile(gsf_outfile_msole_new(memory.get()));
    for (const auto& [name, bytes] : streams) {
        // FALSE asks for a stream, not a storage. Each child is closed and released before the
        // next one is opened.
        GPtr<GsfOutput> child(gsf_outfile_new_child(outfile.get(), name.toUtf8().constData(), FALSE));
        if (!child ||
            !gsf_output_write(child.get(), static_cast<size_t>(bytes.size()),
                              reinterpret_cast<const guint8*>(bytes.constData())) ||
            !gsf_output_close(child.get()))
            throw std::runtime_error("libgsf could not write a stream");
    }
    // Closing completes the container, with its directory and allocation tables, so the bytes may
    // be fetched only afterwards.
    if (!gsf_output_close(GSF_OUTPUT(outfile.get())))
        throw std::runtime_error("libgsf could not close the compound file");
    outfile.reset();
    const auto size = static_cast<qsizetype>(gsf_output_size(memory.get()));
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory.get()));
    if (!bytes || size <= 0)
        throw std::runtime_error("libgsf wrote no compound file");
    // Copies the bytes: they belong to `memory`, which is released on return.
    return QByteArray(reinterpret_cast<const char*>(bytes), size);
}

std::optional<QByteArray> readWithGsf(const QByteArray& file, const QString& name)
{
    ensureGsfInitialised();
    // FALSE leaves the buffer with `file`, which outlives `input` because the caller holds it.
    GPtr<GsfInput> input(gsf_input_memory_new(reinterpret_cast<const guint8*>(file.constData()),
                                              static_cast<gsf_off_t>(file.size()), FALSE));
    GError* error = nullptr;
    GPtr<GsfInfile> infile(gsf_infile_msole_new(input.get(), &error));
    if (error)
        g_error_free(error);
    // The outcome is judged by the pointer alone; the error only had to be freed.
    if (!infile)
        return std::nullopt;
    GPtr<GsfInput> stream(gsf_infile_child_by_name(infile.get(), name.toUtf8().constData()));
    if (!stream)
        return std::nullopt;
    const gsf_off_t size = gsf_input_size(stream.get());
    QByteArray data(static_cast<qsizetype>(size), '\0');
    // A stream of length zero skips the read and comes back as an empty array, distinct from the
    // nothing that stands for an absent stream.
    if (size > 0 &&
        !gsf_input_read(stream.get(), static_cast<size_t>(size), reinterpret_cast<guint8*>(data.data())))
        return std::nullopt;
    return data;
}

} // namespace gsfcheck
