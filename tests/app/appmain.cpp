// Test main for widget tests: a QApplication on the offscreen platform, speaking Spanish as the
// program does.
#include "app/spanishtoolkit.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!useSpanishToolkitTexts(app))
        qWarning("the toolkit's Spanish translation could not be loaded");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
