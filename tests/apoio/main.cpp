// Every test program runs with a real QApplication (offscreen in the test
// command) so that widget tests and database tests share one start-up.
#include <QApplication>
#include <gtest/gtest.h>

#include "db/firebird/Cliente.h"

int main(int argc, char** argv)
{
    QApplication aplicacao(argc, argv);
    fb::nomesDeArquivoEmUtf8();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
