// The main window and the draft of the request on screen: the desk's draft keeper decides; the
// window gives it the request on screen after each change, and after a pause while a name is typed.
#include "app/mainwindow/mainwindow.h"

#include "app/widgets/filteredlineedit.h"

#include <QTimer>

namespace
{

// How long the clerk may pause while typing a name before the draft is written.
constexpr int kNamePauseMs = 1500;

} // namespace

void TForm1::setUpDraft()
{
    if (m_settingsDir.isEmpty())
        return;
    m_draft.start(m_settingsDir);

    m_draftTimer = new QTimer(this);
    m_draftTimer->setSingleShot(true);
    m_draftTimer->setInterval(kNamePauseMs);
    connect(m_draftTimer, &QTimer::timeout, this, [this] { keepDraft(); });
    for (QLineEdit* name : {static_cast<QLineEdit*>(LabeledEdit6), static_cast<QLineEdit*>(LabeledEdit7)}) {
        connect(name, &QLineEdit::textEdited, m_draftTimer, qOverload<>(&QTimer::start));
        connect(name, &QLineEdit::editingFinished, this, [this] { keepDraft(); });
    }
}

void TForm1::keepDraft()
{
    if (m_draftTimer)
        m_draftTimer->stop();
    m_draft.keep(request(), m_files->settled());
    showHeading();
}

void TForm1::offerDraft()
{
    m_draft.offer(m_catalogs, request(), [this](const request::Request& recovered) {
        setRequest(recovered);
        return request();
    });
    showHeading();
}
