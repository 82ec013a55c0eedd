// The preferences store: typed values under text keys, kept between runs. Absent keys read as the
// fallback (0 for integers, empty for texts). A write returns true once the value is in the store;
// false when the store could not take it yet (it says why on the console, and a store that can
// keeps the value in memory and writes it later). A value read back is always the last written,
// by this process or, for a store another process shares, by that one.
// Writes between beginTransaction and commitTransaction reach the store together or not at all.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

class Preferences {
public:
    // One stored value, for listing the whole store (--print-prefs).
    struct Entry {
        std::string key;
        std::variant<int, float, std::string> value;
        // False when the value shown is not exactly what the store holds (an integer beyond 32
        // bits, a float that is not a finite 32-bit one, a value of another type than its kind).
        bool exact = true;
    };

    virtual ~Preferences() = default;

    virtual int getInt(std::string_view key, int fallback = 0) const = 0;
    virtual float getFloat(std::string_view key, float fallback = 0.0f) const = 0;
    virtual std::string getString(std::string_view key, std::string_view fallback = "") const = 0;
    virtual bool setInt(std::string_view key, int value) = 0;
    virtual bool setFloat(std::string_view key, float value) = 0;
    virtual bool setString(std::string_view key, std::string_view value) = 0;
    virtual bool hasKey(std::string_view key) const = 0;
    virtual bool deleteKey(std::string_view key) = 0;
    virtual bool deleteAll() = 0;
    // Every stored value, by key.
    virtual std::vector<Entry> entries() const = 0;

    // Nested scopes count: only the outermost commit writes.
    virtual bool beginTransaction() = 0;
    virtual bool commitTransaction() = 0;
    // Writes what could not be written before, if the store now takes it; true when nothing waits.
    virtual bool writeHeld() { return true; }
    // Once a frame: tries again what could not be written (or a store that could not be opened)
    // when its back-off has passed; never waits.
    virtual void writeHeldWhenDue() { writeHeld(); }
    // False while values are kept in memory only (the store cannot be opened or written): for the
    // player's notice that progress is not being saved.
    virtual bool saving() const { return true; }

    // A read-modify-write (a win, a counter) in one transaction: `operation(store)` reads and
    // writes only the store it is given, and its result is given back. A store that cannot take
    // its writes now keeps a copy and runs it again, on the values stored by then, once it can:
    // another process's change to the same keys is built on, not lost. The copy outlives this
    // call, so the operation captures nothing by reference.
    template <class Operation>
    auto update(Operation operation) {
        const Update scope(*this, [operation](Preferences& store) mutable { (void)operation(store); });
        return operation(*this);
    }

    // A transaction for the length of a scope; leaving it commits, also when unwinding.
    class Transaction {
    public:
        explicit Transaction(Preferences& store) : store_(store) { store_.beginTransaction(); }
        ~Transaction() { store_.commitTransaction(); }
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        Preferences& store_;
    };

private:
    class Update {
    public:
        Update(Preferences& store, std::function<void(Preferences&)> again) : store_(store) {
            store_.beginUpdate(std::move(again));
        }
        ~Update() { store_.endUpdate(); }
        Update(const Update&) = delete;
        Update& operator=(const Update&) = delete;

    private:
        Preferences& store_;
    };
    // `again` is the operation to run once more if its writes cannot reach the store now.
    virtual void beginUpdate(std::function<void(Preferences&)> again) {
        (void)again;
        beginTransaction();
    }
    virtual void endUpdate() { commitTransaction(); }
};

}  // namespace platform
