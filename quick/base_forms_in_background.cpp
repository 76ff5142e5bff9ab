/*
 * Runs the loader on one thread at a time and publishes its result under the mutex. startLoading()
 * and forget() join loader_ without holding that mutex, so both must be called from one thread,
 * while ifLoaded() only copies the pointer under it.
 */
#include "base_forms_in_background.h"

namespace wb {

BaseFormsInBackground::BaseFormsInBackground(Loader load, QObject* parent)
    : QObject(parent), load_(std::move(load)) {}

BaseFormsInBackground::~BaseFormsInBackground() {
    if (loader_.joinable()) loader_.join();
}

void BaseFormsInBackground::startLoading() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (there_ || loading_) return;
        loading_ = true;
    }
    // One that ended before.
    if (loader_.joinable()) loader_.join();
    loader_ = std::thread([this] {
        std::shared_ptr<const BaseForms> forms;
        bool loaded = true;
        try {
            forms = load_();
        } catch (...) {
            // Not enough memory: the next start tries again.
            loaded = false;
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            forms_ = std::move(forms);
            there_ = loaded;
            loading_ = false;
        }
        // Sent after the mutex is released, so that a directly connected slot can call ifLoaded()
        // without deadlock.
        if (loaded) emit this->loaded();
    });
}

std::shared_ptr<const BaseForms> BaseFormsInBackground::ifLoaded() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return forms_;
}

void BaseFormsInBackground::forget() {
    // Joined before locking: the thread needs the mutex to finish, so the reverse order could
    // deadlock.
    if (loader_.joinable()) loader_.join();
    const std::lock_guard<std::mutex> lock(mutex_);
    forms_.reset();
    there_ = false;
}

}  // namespace wb
