// database_lock.h -- another program's write transaction on the service's
// database, held until released: the service's writers wait on it (up to the
// five seconds SQLite waits), so that a test can hold requests in the middle
// of their work.
#pragma once
#include <sqlite3.h>
#include <string>

class DatabaseLock {
public:
    explicit DatabaseLock(const std::string& path)
    {
        held_ = sqlite3_open(path.c_str(), &db_) == SQLITE_OK &&
                sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~DatabaseLock() { release(); }
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

    bool held() const { return held_; }
    void release()
    {
        if (held_)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        held_ = false;
        if (db_ != nullptr)
            sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
    bool held_ = false;
};
