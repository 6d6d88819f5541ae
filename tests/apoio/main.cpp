// Every test program runs with a real QApplication (offscreen in the test
// command) so that widget tests and database tests share one start-up.
#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

#include "db/firebird/Cliente.h"

namespace {

// Each test leaves the working directory as it found it. A test that moved
// it into a temporary folder would otherwise leave the process in a folder
// that no longer exists, and every program a later test starts would begin
// there (Debian 13's fontconfig then cannot load its configuration:
// "out of memory" reading /etc/fonts/fonts.conf).
class MesmaPastaDeTrabalho : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { pasta_ = QDir::currentPath(); }
    void OnTestEnd(const testing::TestInfo&) override { QDir::setCurrent(pasta_); }
    QString pasta_;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication aplicacao(argc, argv);
    fb::nomesDeArquivoEmUtf8();
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new MesmaPastaDeTrabalho);
    return RUN_ALL_TESTS();
}
