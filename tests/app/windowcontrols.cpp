// The other windows' controls found by their names.
#include "windowcontrols.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace
{

template <class T> T* named(const QWidget& window, const char* name)
{
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << "no control named " << name << " in " << window.objectName().toStdString();
    return found;
}

} // namespace

PackageDialogControls::PackageDialogControls(QWidget& dialog)
    : Label1(named<QLabel>(dialog, "Label1")), SpinEdit1(named<toolkit::SpinEdit>(dialog, "SpinEdit1")),
      Agregar1(named<QPushButton>(dialog, "Agregar1")), Modificar1(named<QPushButton>(dialog, "Modificar1"))
{
}
