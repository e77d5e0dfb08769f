#pragma once
// A fresh settings store per test, installed as the process-wide one. Tests never open the
// user's own store: TestMain makes LocalStore::instance() abort without one of these.
#include "LocalStore.h"
#include "ResendGate.h"

#include <QTemporaryDir>
#include <memory>

class TestStore
{
public:
    TestStore()
        : m_store(std::make_unique<LocalStore>(m_dir.path() + QStringLiteral("/settings.db")))
    {
        LocalStore::setInstance(m_store.get());
        ResendGate::forgetRun(); // a fresh store: no send of this run is known yet
    }
    ~TestStore() { LocalStore::setInstance(nullptr); }
    LocalStore &operator*() { return *m_store; }
    LocalStore *operator->() { return m_store.get(); }
    QString dir() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<LocalStore> m_store;
};
