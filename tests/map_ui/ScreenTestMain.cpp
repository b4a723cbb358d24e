// GoogleTest main for window tests on a screen of a given size and pixel
// ratio: the offscreen platform with one screen of TARVIK_TEST_SCREEN_W x
// TARVIK_TEST_SCREEN_H pixels, and Qt's scaling at TARVIK_TEST_SCALE when
// it is not 1 (as QT_SCALE_FACTOR does on a high-resolution screen).

#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const QString config = QDir::temp().filePath(QStringLiteral("tarvik-test-screen-%1.json").arg(getpid()));
    {
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return 2;
        file.write(QStringLiteral("{\"screens\":[{\"name\":\"test\",\"x\":0,\"y\":0,\"width\":%1,\"height\":%2,"
                                  "\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1.0}]}")
                       .arg(TARVIK_TEST_SCREEN_W)
                       .arg(TARVIK_TEST_SCREEN_H)
                       .toUtf8());
    }
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.toStdString()).c_str(), 1);
    const double scale = TARVIK_TEST_SCALE;
    if (scale != 1.0)
        setenv("QT_SCALE_FACTOR", std::to_string(scale).c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    QFile::remove(config);
    return result;
}
