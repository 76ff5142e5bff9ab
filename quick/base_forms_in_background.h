#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "base_forms.h"

namespace wb {

// The base forms (Hunspell's dictionaries and the source's irregular forms) for the quick
// window's searches of every list: loaded on a thread of their own and handed out only once
// they are there, so that the answer to a shortcut does not wait the tenth of a second they
// take; the window answers again when they come. Let go of while the window waits hidden (they
// hold some 20 MB), they are loaded again at the next start.
class BaseFormsInBackground : public QObject {
    Q_OBJECT
public:
    using Loader = std::function<std::unique_ptr<BaseForms>()>;

    explicit BaseFormsInBackground(Loader load, QObject* parent = nullptr);
    // Waits for a load under way.
    ~BaseFormsInBackground() override;
    BaseFormsInBackground(const BaseFormsInBackground&) = delete;
    BaseFormsInBackground& operator=(const BaseFormsInBackground&) = delete;

    // Starts loading them, unless they are there or on their way; loaded() follows.
    void startLoading();
    // The base forms; null while they load, after forget(), or when the loader gave none.
    // Never waits; from any thread.
    std::shared_ptr<const BaseForms> ifLoaded() const;
    // Waits for a load under way, then lets go of them: the next startLoading() loads them
    // anew. The searches that took them keep theirs until they are made anew.
    void forget();

signals:
    // A load started by startLoading() has ended; sent from the loading thread, so that a
    // receiver in the window's thread gets it queued.
    void loaded();

private:
    Loader load_;
    mutable std::mutex mutex_;
    std::shared_ptr<const BaseForms> forms_;
    bool there_ = false;    // loaded, even when the loader gave none
    bool loading_ = false;  // the thread loads them now
    // A thread rather than std::async, whose future's std::call_once would make the program
    // link against the dynamic loader itself.
    std::thread loader_;
};

}  // namespace wb
