#include "guarded_mapping.h"

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <mutex>

namespace wb {

namespace {

// What the SIGBUS handler knows of one mapping. Only lock-free atomics, which a signal
// handler may read and write.
struct Guarded {
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::size_t> size{0};
    std::atomic<bool> faulted{false};
};

// More than the program ever maps at once; a mapping that finds no free slot is not made.
constexpr std::size_t kSlots = 32;
std::array<Guarded, kSlots> guarded;
std::mutex slotsTaken;
std::array<bool, kSlots> slotTaken{};
struct sigaction previousAction {};

extern "C" void OnBusError(int signal, siginfo_t* info, void* context) {
    const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (Guarded& one : guarded) {
        const std::uintptr_t begin = one.begin.load();
        const std::size_t size = one.size.load();
        if (size == 0 || at < begin || at - begin >= size) continue;
        // Zeros where the file was: the read that faulted is made again and finds them.
        void* zeros = ::mmap(reinterpret_cast<void*>(begin), size, PROT_READ,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zeros != MAP_FAILED) {
            one.faulted.store(true);
            return;
        }
        break;
    }
    // Not ours: as if this handler were not there.
    if ((previousAction.sa_flags & SA_SIGINFO) != 0 && previousAction.sa_sigaction != nullptr) {
        previousAction.sa_sigaction(signal, info, context);
        return;
    }
    if (previousAction.sa_handler != SIG_DFL && previousAction.sa_handler != SIG_IGN) {
        previousAction.sa_handler(signal);
        return;
    }
    // The fault comes again when this returns, and ends the process as it would have.
    ::signal(SIGBUS, SIG_DFL);
}

void InstallHandlerOnce() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        sigaction(SIGBUS, &action, &previousAction);
    });
}

int TakeSlot() {
    const std::lock_guard<std::mutex> lock(slotsTaken);
    for (std::size_t i = 0; i < kSlots; ++i) {
        if (!slotTaken[i]) {
            slotTaken[i] = true;
            return static_cast<int>(i);
        }
    }
    return -1;
}

void GiveBackSlot(int slot) {
    Guarded& one = guarded[static_cast<std::size_t>(slot)];
    one.size.store(0);
    one.begin.store(0);
    one.faulted.store(false);
    const std::lock_guard<std::mutex> lock(slotsTaken);
    slotTaken[static_cast<std::size_t>(slot)] = false;
}

}  // namespace

GuardedMapping::GuardedMapping(OwnedFd fd, std::size_t size, const FileIdentity& identity)
    : size_(size), fd_(std::move(fd)), identity_(identity) {
    if (size == 0) return;
    InstallHandlerOnce();
    slot_ = TakeSlot();
    if (slot_ < 0) return;
    void* address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd_.get(), 0);
    if (address == MAP_FAILED) {
        GiveBackSlot(slot_);
        slot_ = -1;
        return;
    }
    Guarded& one = guarded[static_cast<std::size_t>(slot_)];
    one.begin.store(reinterpret_cast<std::uintptr_t>(address));
    one.size.store(size);
    address_ = address;
}

GuardedMapping::~GuardedMapping() {
    if (slot_ >= 0) GiveBackSlot(slot_);
    if (address_ != nullptr) ::munmap(address_, size_);
}

bool GuardedMapping::unchanged() const {
    if (address_ == nullptr || guarded[static_cast<std::size_t>(slot_)].faulted.load())
        return false;
    return SameKnownFile(IdentityOfOpen(fd_.get()), identity_);
}

}  // namespace wb
