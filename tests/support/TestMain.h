/*
 * Expands into a test program's whole entry point: it prepares the application, builds the test
 * object, then either exits with the status the share selection set or hands that selection's
 * arguments to Qt Test.
 */
#pragma once
// One main for every test: a QApplication set up like the program's (Material, Inter).
#include "AppSetup.h"
#include "LocalStore.h"
#include "TestShare.h" // VELKO_TEST_SHARE: a share of the cases
#include "TestWait.h" // every test's waits on one scale

#include <QApplication>
#include <QTest>

// The default store is forbidden before the test object exists, so its constructor is covered too.
// The timeout is scaled before qExec, which reads it. `done` stays -1 to run; 0 (cases listed, or
// an empty share) or 2 (a bad share) becomes the exit status.
#define VELKO_TEST_MAIN(TestObject)                                                                \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        QApplication app(argc, argv);                                                              \
        AppSetup::prepareApplication(app);                                                         \
        app.setApplicationName(QStringLiteral("VelkoNuvTest"));                                    \
        LocalStore::forbidDefaultStore();                                                          \
        TestObject tc;                                                                             \
        testwait::scaleFunctionTimeout();                                                          \
        int done = -1;                                                                             \
        const QStringList args = testshare::arguments(app.arguments(), &done);                    \
        return done >= 0 ? done : QTest::qExec(&tc, args);                                         \
    }
