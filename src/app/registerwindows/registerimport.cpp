// The progress of a folder's import and the summary of what it found.
#include "app/registerwindows/registerimport.h"

#include "app/registerwindows/registertable.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

namespace registerimport
{

// Runs a folder import on the calling thread behind a modal progress dialog, then presents the
// result in a separate summary dialog. The import calls back after its files with the counts; the
// callback updates the bar, lets Qt handle events and returns false once the user has cancelled.
// The resulting ImportSummary is handed back to the caller, which passes it to
// ImportSummaryDialog. That dialog copies the texts into its heading and three lists, so the
// summary need not outlive the constructor.
registry::ImportSummary importWithProgress(registry::RequestRegister& reg, const QString& folder,
                                           QWidget* parent)
{
    QProgressDialog progress(parent);
    progress.setObjectName(QStringLiteral("IncorporarProgreso"));
    progress.setWindowTitle(QStringLiteral("Incorporar carpeta"));
    // Nothing else of the program is used while the register is being written.
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setCancelButtonText(QStringLiteral("Cancelar"));
    // With auto close and auto reset on, reaching the maximum would reset and hide the dialog
    // while importFolder may still be working; here it stays until close() below.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // Without this, QProgressDialog waits some seconds before it appears.
    progress.setMinimumDuration(0);
    progress.setMinimumWidth(420);
    auto* bar = new QProgressBar(&progress);
    bar->setObjectName(QStringLiteral("Progreso"));
    bar->setAccessibleName(QStringLiteral("Archivos leídos"));
    progress.setBar(bar);
    progress.setRange(0, 0); // busy until the files are counted
    progress.setLabelText(
        QStringLiteral("Buscando libros de Excel en %1…").arg(QDir::toNativeSeparators(folder)));
    progress.show();
    // Lets the dialog be drawn before importFolder takes over this thread.
    QCoreApplication::processEvents();

    const auto step = [&progress](int done, int total, const QString& file) {
        // The range starts at 0 to 0, which Qt shows as a busy bar. A first call with total 12
        // changes it to 0 to 12, and later calls with the same total leave it alone.
        if (progress.maximum() != total)
            progress.setRange(0, std::max(total, 1));
        // The file name goes in last, so a percent sign followed by a digit in it is not taken for
        // a placeholder.
        progress.setLabelText(QStringLiteral("Leídos %1 de %2 archivos.\n%3")
                                  .arg(done)
                                  .arg(total)
                                  .arg(QFileInfo(file).fileName()));
        progress.setValue(done);
        // A click on the cancel button is delivered only while events are handled, so this must
        // run before wasCanceled is asked; otherwise the cancel would be noticed a file later.
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    };
    registry::ImportSummary summary = registry::importFolder(reg, folder, step);
    progress.close();
    return summary;
}

} // namespace registerimport

namespace
{

QListWidget* makeList(QWidget* parent, const QString& name)
{
    auto* list = new QListWidget(parent);
    list->setAccessibleName(name);
    list->setObjectName(name);
    list->setMinimumHeight(60);
    // Lets the view measure one item and use its size for the rest, which keeps long lists quick;
    // it relies on the items having equal height.
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

// The count is fixed when the label is made, so the list must be filled first: "&Agregadas" with 3
// items gives "&Agregadas (3):". The ampersand marks a shortcut key, and the buddy makes that key
// move the focus to the list.
QLabel* listCaption(QWidget* parent, const QString& caption, int count, QListWidget* list)
{
    auto* label = new QLabel(QStringLiteral("%1 (%2):").arg(caption).arg(count), parent);
    label->setObjectName(QStringLiteral("Etiqueta ") + list->objectName());
    label->setBuddy(list);
    return label;
}

} // namespace

ImportSummaryDialog::ImportSummaryDialog(const QString& folder, const registry::ImportSummary& summary,
                                         QWidget* parent)
    : QDialog(parent,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint)
{
    setObjectName(QStringLiteral("IncorporarResumen"));
    setWindowTitle(QStringLiteral("Incorporar carpeta"));

    QStringList lines;
    lines << QStringLiteral("Carpeta %1: %2 %3 de Excel (.xls).")
                 .arg(QDir::toNativeSeparators(folder))
                 .arg(summary.total)
                 .arg(summary.total == 1 ? QStringLiteral("libro") : QStringLiteral("libros"));
    // Cancelling and an error are tested separately, so the heading can carry either line, both or
    // neither.
    if (summary.cancelled)
        lines << QStringLiteral(
            "Se canceló: las solicitudes agregadas hasta entonces quedan en el registro.");
    if (!summary.error.isEmpty())
        lines << summary.error
              << QStringLiteral("Se detuvo ahí: las solicitudes leídas después de la última anotada no están "
                                "en el registro.");
    m_heading = new QLabel(lines.join(QLatin1Char('\n')), this);
    m_heading->setObjectName(QStringLiteral("Resumen"));
    m_heading->setWordWrap(true);
    m_heading->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_added = makeList(this, QStringLiteral("Agregadas"));
    for (const QString& file : summary.added)
        m_added->addItem(QDir::toNativeSeparators(file));
    m_alreadyThere = makeList(this, QStringLiteral("Ya estaban en el registro"));
    for (const QString& file : summary.alreadyThere)
        m_alreadyThere->addItem(QDir::toNativeSeparators(file));
    // The same request found at a new path: moved there, or a copy of the one registered.
    for (const registry::SameRequest& moved : summary.moved)
        m_alreadyThere->addItem(
            QStringLiteral("%1 — trasladada desde %2")
                .arg(QDir::toNativeSeparators(moved.file), QDir::toNativeSeparators(moved.earlier)));
    // Moved files and copies share the list with those already registered, and its caption counts
    // them together: 5 known, 2 moved and 1 copy show as 8. Both paths go into one arg call, so a
    // percent sign in the first cannot disturb the second.
    for (const registry::SameRequest& copy : summary.copies)
        m_alreadyThere->addItem(
            QStringLiteral("%1 — copia de %2, que es la registrada")
                .arg(QDir::toNativeSeparators(copy.file), QDir::toNativeSeparators(copy.earlier)));
    m_notRequests = makeList(this, QStringLiteral("No son solicitudes"));
    for (const registry::SkippedFile& skipped : summary.notRequests)
        m_notRequests->addItem(
            QStringLiteral("%1 — %2").arg(QDir::toNativeSeparators(skipped.file), skipped.reason));

    m_closeButton = new QPushButton(QStringLiteral("&Cerrar"), this);
    m_closeButton->setObjectName(QStringLiteral("Cerrar"));
    m_closeButton->setDefault(true);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addWidget(listCaption(this, QStringLiteral("&Agregadas"), m_added->count(), m_added));
    layout->addWidget(m_added, 1);
    layout->addWidget(listCaption(this, QStringLiteral("&Ya estaban en el registro"), m_alreadyThere->count(),
                                  m_alreadyThere));
    layout->addWidget(m_alreadyThere, 1);
    layout->addWidget(
        listCaption(this, QStringLiteral("&No son solicitudes"), m_notRequests->count(), m_notRequests));
    layout->addWidget(m_notRequests, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_closeButton);
    layout->addLayout(buttons);

    // The chain follows the lists from top to bottom and ends at the button; each call links one
    // pair, so a new list has to be inserted between two of them.
    setTabOrder(m_added, m_alreadyThere);
    setTabOrder(m_alreadyThere, m_notRequests);
    setTabOrder(m_notRequests, m_closeButton);
    registerview::restoreSize(this, QSize(760, 520));
    m_added->setFocus();
}
