#include "base_forms_in_background.h"

namespace wb {

BaseFormsInBackground::BaseFormsInBackground(Loader load, QObject* parent)
    : QObject(parent), load_(std::move(load)) {}

BaseFormsInBackground::~BaseFormsInBackground() {
    if (loading_.valid()) loading_.wait();
}

void BaseFormsInBackground::startLoading() {
    if (loading_.valid() && loading_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (there_) return;
    }
    loading_ = std::async(std::launch::async, [this] {
        std::shared_ptr<const BaseForms> forms = load_();
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            forms_ = std::move(forms);
            there_ = true;
        }
        emit loaded();
    });
}

std::shared_ptr<const BaseForms> BaseFormsInBackground::ifLoaded() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return forms_;
}

void BaseFormsInBackground::forget() {
    if (loading_.valid()) loading_.wait();
    loading_ = {};
    const std::lock_guard<std::mutex> lock(mutex_);
    forms_.reset();
    there_ = false;
}

}  // namespace wb
