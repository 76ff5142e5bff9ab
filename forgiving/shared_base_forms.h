#pragma once
// One set of base forms for the desktop search of several lists: Hunspell's dictionaries take
// tens of megabytes, which each list's own copy would take again.
#include <functional>
#include <memory>
#include <mutex>

#include "base_forms.h"

namespace wb {

class SharedBaseForms {
public:
    using Loader = std::function<std::unique_ptr<BaseForms>()>;

    explicit SharedBaseForms(Loader load) : load_(std::move(load)) {}

    // The base forms, loaded by the first call; the calls of other threads meanwhile wait for
    // them. Null when the loader gave none.
    std::shared_ptr<const BaseForms> get() {
        // A mutex rather than std::call_once, whose thread-local state would make the program
        // link against the dynamic loader itself.
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!loaded_) {
            forms_ = load_();
            loaded_ = true;
        }
        return forms_;
    }

    // Lets go of the base forms (the searches holding them keep theirs): the next get()
    // loads them anew.
    void forget() {
        const std::lock_guard<std::mutex> lock(mutex_);
        forms_.reset();
        loaded_ = false;
    }

private:
    Loader load_;
    std::mutex mutex_;
    bool loaded_ = false;
    std::shared_ptr<const BaseForms> forms_;
};

}  // namespace wb
