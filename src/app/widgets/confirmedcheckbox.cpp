// A check box that asks before the clerk changes it.
#include "confirmedcheckbox.h"

namespace toolkit
{

void ConfirmedCheckBox::nextCheckState()
{
    if (m_confirmation && !m_confirmation())
        return;
    QCheckBox::nextCheckState();
}

} // namespace toolkit
