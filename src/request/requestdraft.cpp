/*
 * Turns a request into versioned JSON text and back, and keeps that text in one file guarded by a
 * lock. On the way out toDraft and serializeDraft feed DraftStore::write; on the way in
 * DraftStore::load calls parseDraft, which checks shape and types, and then an optional judge, for
 * which judgeDraft holds the rules on content. The store's acquire has to succeed first, because
 * load, write and remove leave the file alone without the lock. A saving mark in the draft lets
 * draftWasSaved tell whether the workbook already holds the request.
 */
#include "request/requestdraft.h"

#include "reference/atomicfile.h"
#include "reference/catalog.h"
#include "reference/wholefile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <limits>

namespace request
{
namespace
{

// parseDraft accepts a text only with exactly this value, so changing it makes load set aside the
// drafts already on disk.
const QString kFormat = QStringLiteral("ostrevia-quendar-borrador");
// Compared for equality, so raising it refuses earlier drafts as well as later ones unless
// parseDraft learns to read them.
constexpr int kVersion = 1;
constexpr qint64 kMaxDraftBytes = 1 << 20;

// parseDraft reads these same keys and requires each of them, so a field added or renamed here
// must change there too, and drafts already written will then lack it.
QJsonObject personObject(const TDatos& d)
{
    QJsonObject o;
    o[QStringLiteral("Numero")] = d.Numero;
    o[QStringLiteral("Identificador")] = d.Identificador;
    o[QStringLiteral("TipoIdentif")] = d.TipoIdentif;
    o[QStringLiteral("Nombre")] = d.Nombre;
    o[QStringLiteral("PrimerApellido")] = d.PrimerApellido;
    o[QStringLiteral("SegundoApellido")] = d.SegundoApellido;
    o[QStringLiteral("Documentos")] = QJsonArray::fromStringList(d.Documentos);
    o[QStringLiteral("CantDoc")] = d.CantDoc;
    o[QStringLiteral("Observaciones")] = d.Observaciones;
    o[QStringLiteral("Comparece")] = d.Comparece;
    return o;
}

// Reads the fields of one object strictly: every field present and of its type.
class StrictObject
{
  public:
    explicit StrictObject(const QJsonObject& object) : m_object(object) {}
    bool ok() const { return m_ok; }

    QString text(const char* key)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        // A failure sticks: later good fields never set the flag back, so a caller can read a
        // whole object and test ok() once at the end.
        m_ok = m_ok && v.isString();
        return v.toString();
    }
    bool flag(const char* key)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        m_ok = m_ok && v.isBool();
        return v.toBool();
    }
    std::int32_t int32(const char* key)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        const double d = v.toDouble();
        // JSON numbers arrive as doubles, so 2.5 and 3000000000 are both refused here. The range
        // is tested before the cast because converting an out-of-range double to an integer is
        // undefined.
        m_ok = m_ok && v.isDouble() && std::floor(d) == d && d >= std::numeric_limits<std::int32_t>::min() &&
               d <= std::numeric_limits<std::int32_t>::max();
        return m_ok ? static_cast<std::int32_t>(d) : 0;
    }
    QStringList texts(const char* key)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        m_ok = m_ok && v.isArray();
        QStringList list;
        // A value that is not an array gives an empty list here, with the flag already cleared; a
        // single item that is not a string also fails the object.
        for (const auto& item : v.toArray()) {
            m_ok = m_ok && item.isString();
            list << item.toString();
        }
        return list;
    }

  private:
    const QJsonObject& m_object;
    bool m_ok = true;
};

std::optional<RequestDraft> fail(QString* error, const QString& reason)
{
    // The caller may pass no place for the reason, as parseDraft's default argument does.
    if (error)
        *error = reason;
    return std::nullopt;
}

} // namespace

bool RequestDraft::sameContent(const RequestDraft& other) const
{
    // Persons are compared in order, so the same persons in a different order count as a change.
    return request == other.request;
}

Request fromDraft(const RequestDraft& draft)
{
    Request request = draft.request;
    // With the number at 0 saved() is false, whatever the draft was filled with.
    request.packageNumber = 0;
    request.packageYear = 0;
    return request;
}

RequestDraft toDraft(const Request& request, const QDateTime& savedAt)
{
    // The saving mark starts out unset; whoever is about to replace the workbook adds it to the
    // draft.
    RequestDraft draft;
    draft.savedAt = savedAt;
    draft.request = request;
    draft.request.packageNumber = 0;
    draft.request.packageYear = 0;
    return draft;
}

QByteArray serializeDraft(const RequestDraft& draft)
{
    QJsonObject root;
    root[QStringLiteral("formato")] = kFormat;
    root[QStringLiteral("version")] = kVersion;
    // This format has no fraction of a second, so a time read back can differ slightly from the
    // one kept in memory.
    root[QStringLiteral("guardado")] = draft.savedAt.toString(Qt::ISODate);
    root[QStringLiteral("organismo")] = draft.request.organisation;
    root[QStringLiteral("documentosDeEstudio")] = draft.request.studyDocuments;
    root[QStringLiteral("solicitante")] = draft.request.requester;
    root[QStringLiteral("tramitador")] = draft.request.processor;
    QJsonArray persons;
    for (const TDatos& d : draft.request.persons)
        persons.append(personObject(d));
    root[QStringLiteral("personas")] = persons;
    // The key is left out when there is no mark, and parseDraft takes its absence as no save under
    // way.
    if (draft.saving) {
        QJsonObject saving;
        saving[QStringLiteral("archivo")] = draft.saving->file;
        saving[QStringLiteral("paquete")] = draft.saving->packageNumber;
        saving[QStringLiteral("sha256")] = QString::fromLatin1(draft.saving->sha256);
        root[QStringLiteral("guardandoEn")] = saving;
    }
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<RequestDraft> parseDraft(const QByteArray& bytes, QString* error)
{
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return fail(error, QStringLiteral("el texto está dañado"));
    const QJsonObject root = document.object();
    // Tested before the version, so that some other JSON file is reported as not being a draft
    // instead of as one from another version.
    if (root.value(QStringLiteral("formato")).toString() != kFormat)
        return fail(error, QStringLiteral("no es un borrador de solicitud"));
    const QJsonValue version = root.value(QStringLiteral("version"));
    if (!version.isDouble() || version.toDouble() != kVersion)
        return fail(error, QStringLiteral("es de otra versión del programa"));

    RequestDraft draft;
    StrictObject fields(root);
    draft.savedAt = QDateTime::fromString(fields.text("guardado"), Qt::ISODate);
    draft.request.organisation = fields.text("organismo");
    draft.request.studyDocuments = fields.flag("documentosDeEstudio");
    draft.request.requester = fields.text("solicitante");
    draft.request.processor = fields.text("tramitador");
    const QJsonValue persons = root.value(QStringLiteral("personas"));
    // An unreadable date gives an invalid QDateTime without clearing the reader's flag, hence the
    // separate test.
    if (!fields.ok() || !draft.savedAt.isValid() || !persons.isArray())
        return fail(error, QStringLiteral("le faltan datos"));
    if (root.contains(QStringLiteral("guardandoEn"))) {
        StrictObject saving(root.value(QStringLiteral("guardandoEn")).toObject());
        RequestDraft::Saving mark;
        mark.file = saving.text("archivo");
        mark.packageNumber = saving.int32("paquete");
        mark.sha256 = saving.text("sha256").toLatin1();
        if (!saving.ok() || !root.value(QStringLiteral("guardandoEn")).isObject())
            return fail(error, QStringLiteral("le faltan datos"));
        draft.saving = std::move(mark);
    }
    const QJsonArray list = persons.toArray();
    // Exactly 30 persons pass; with 31 the whole draft is refused, not cut short.
    if (list.size() > kMaxPersons)
        return fail(error, QStringLiteral("tiene más de %1 personas").arg(kMaxPersons));
    for (const auto& item : list) {
        if (!item.isObject())
            return fail(error, QStringLiteral("le faltan datos"));
        const QJsonObject object = item.toObject();
        StrictObject person(object);
        TDatos d;
        d.Numero = person.text("Numero");
        d.Identificador = person.text("Identificador");
        d.TipoIdentif = person.text("TipoIdentif");
        d.Nombre = person.text("Nombre");
        d.PrimerApellido = person.text("PrimerApellido");
        d.SegundoApellido = person.text("SegundoApellido");
        d.Documentos = person.texts("Documentos");
        d.CantDoc = person.int32("CantDoc");
        d.Observaciones = person.text("Observaciones");
        d.Comparece = person.flag("Comparece");
        // One bad person rejects the whole draft, so a caller never gets a request with persons
        // silently missing.
        if (!person.ok())
            return fail(error, QStringLiteral("le faltan datos"));
        draft.request.persons.push_back(std::move(d));
    }
    return draft;
}

QString judgeDraft(RequestDraft& draft, const RecordRules& rules, const QStringList& listaOrgs)
{
    // An empty organisation passes here although checkForSave refuses it, since a draft may hold a
    // request still being filled in.
    if (!draft.request.organisation.isEmpty() && !reference::Verificar(listaOrgs, draft.request.organisation))
        return QStringLiteral("El borrador: %1").arg(kMsgOrganismo);
    std::vector<TDatos> judged;
    judged.reserve(draft.request.persons.size());
    for (std::size_t i = 0; i < draft.request.persons.size(); ++i) {
        const auto problem = [&](const QString& message) {
            // Persons are numbered from 1 for the clerk: index 2 is reported as "La persona 3".
            return QStringLiteral("La persona %1 del borrador: %2").arg(i + 1).arg(message);
        };
        const ObtenerDatosResult result = judgeRecord(draft.request.persons[i], rules);
        if (!result.record)
            return problem(result.message);
        // Each record is compared only with those accepted before it, so the later of two equal
        // identifiers is the one reported. The judged record is used because its outer blanks are
        // gone, which could otherwise hide a duplicate. With modifying false no row is exempt.
        if (Pertenece(judged, *result.record, false, -1) != -1)
            return problem(kMsgIdentificadorRepetido);
        judged.push_back(*result.record);
    }
    // Replaced only once everyone has passed, so a refusal leaves the draft's persons as they
    // were.
    draft.request.persons = std::move(judged);
    return QString();
}

QByteArray savingDigest(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

bool draftWasSaved(const RequestDraft& draft)
{
    if (!draft.saving || draft.saving->file.isEmpty())
        return false;
    const reference::Result<QByteArray> file = reference::readWholeFile(draft.saving->file);
    // A workbook that is missing or cannot be read counts as not saved, which keeps the draft on
    // offer.
    return file.ok() && savingDigest(file.value) == draft.saving->sha256;
}

DraftStore::DraftStore(QString path) : m_path(std::move(path))
{
}

DraftStore::~DraftStore() = default;

bool DraftStore::acquire()
{
    if (m_owned)
        return true;
    // The lock object is kept even when the attempt fails, because heldByAnother(), holder() and
    // lockProblem() answer from it.
    m_lock = std::make_unique<reference::FileLock>(m_path + QStringLiteral(".lock"));
    m_owned = m_lock->tryLock(0);
    return m_owned;
}

void DraftStore::release()
{
    if (m_lock)
        m_lock->unlock();
    // From here on load, write and remove refuse to act until acquire succeeds again.
    m_owned = false;
}

DraftStore::Found DraftStore::load(RequestDraft* draft, QString* setAsideName, QString* reason,
                                   const Judge& judge)
{
    // Not holding the lock gives the same answer as having no draft; owned() tells the two apart.
    if (!m_owned)
        return Found::None;
    QFile file(m_path);
    if (!file.exists())
        return Found::None;
    QString why;
    std::optional<RequestDraft> parsed;
    if (!file.open(QIODevice::ReadOnly)) {
        why = QStringLiteral("no se puede leer");
    } else if (file.size() > kMaxDraftBytes) {
        why = QStringLiteral("es demasiado grande");
    } else {
        const QByteArray bytes = file.read(kMaxDraftBytes + 1);
        if (file.error() != QFileDevice::NoError)
            why = QStringLiteral("no se puede leer");
        else
            parsed = parseDraft(bytes, &why);
    }
    // Closed before the rename below, since Windows normally refuses to rename a file that is
    // open.
    file.close();
    bool refused = false;
    if (parsed && judge) {
        // The judge receives the parsed draft itself and may change it, as judgeDraft does with
        // the persons; the changed draft is what the caller gets.
        why = judge(*parsed);
        refused = !why.isEmpty();
    }
    if (parsed && !refused) {
        *draft = std::move(*parsed);
        return Found::Draft;
    }
    // Set before the move, so the reason is there even when the result is Unreadable.
    if (reason)
        *reason = why;
    // Kept under another name for whoever wants to look at it; never deleted here.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = m_path + QStringLiteral(".ilegible-") + stamp;
    // Two files set aside within the same second would share a stamp; the second one gets "-2" at
    // the end.
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = m_path + QStringLiteral(".ilegible-%1-%2").arg(stamp).arg(n);
    // QFile::rename never overwrites an existing file. On failure the draft stays at its own path
    // and setAsideName is left untouched.
    if (!QFile::rename(m_path, aside))
        return Found::Unreadable;
    if (setAsideName)
        *setAsideName = aside;
    return refused ? Found::Refused : Found::SetAside;
}

bool DraftStore::write(const RequestDraft& draft, QString* reason)
{
    if (!m_owned)
        return false;
    const reference::Result<> written = reference::writeFileAtomically(m_path, serializeDraft(draft));
    if (!written.ok() && reason)
        *reason = written.message();
    return written.ok();
}

bool DraftStore::remove()
{
    if (!m_owned)
        return false;
    // Existence is tested first because QFile::remove fails on a missing file, and having nothing
    // to remove counts as success.
    return !QFileInfo::exists(m_path) || QFile::remove(m_path);
}

} // namespace request
