// The use cases' tests run inside a QCoreApplication, as the program's libraries do.
#include "support/postgresserver.h"

#include <QCoreApplication>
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
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new PostgresEnvironment);
    return RUN_ALL_TESTS();
}
