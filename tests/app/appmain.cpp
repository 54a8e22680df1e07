// Test main for widget tests: a QApplication on the offscreen platform, speaking Spanish as the
// program does.
#include "app/spanishtoolkit.h"
#include "support/postgresserver.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace
{

// Stops the PostgreSQL server of the tests that need one, if one was started, and removes it.
class PostgresEnvironment : public ::testing::Environment
{
  public:
    void TearDown() override { pgtest::server().stop(); }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!useSpanishToolkitTexts(app))
        qWarning("the toolkit's Spanish translation could not be loaded");
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new PostgresEnvironment);
    return RUN_ALL_TESTS();
}
