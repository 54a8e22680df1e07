// What several window tests share: the texts they type and expect, and a key pressed on the
// control that has the keyboard.
#pragma once

#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace clerksteps
{

// Document types as the lists show them.
inline const QString kAB = QStringLiteral("AB:Acta de nacimiento1");
inline const QString kCD = QStringLiteral("CD:Certificado de matrimonio1");

// The organisation of the requests typed and saved in the tests.
inline const QString kOrganismo = QStringLiteral("DIRECCIÓN PROVINCIAL DE CULTURA");

// The refusal of a file that is not a request workbook.
inline const QString kFormato = QStringLiteral("El documento no tiene el formato correcto");

// A workbook saved by another spreadsheet program, in the tests' data.
inline QString foreign(const char* name)
{
    return QStringLiteral(OSTREVIA_TEST_DATA "/workbook/data/foreign/") + QString::fromLatin1(name);
}

// A key pressed, as the clerk does, on the control that has the keyboard.
inline void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "nothing has the keyboard";
    QTest::keyClick(focus, key, modifiers);
}

} // namespace clerksteps
