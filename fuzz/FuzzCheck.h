#pragma once
// What every fuzz target shares. A target is one function over the raw input bytes that checks
// properties with FUZZ_CHECK; the clang build wraps it in libFuzzer's entry point, the normal
// test build registers it by name so the corpus replay runs the very same checks.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {
using Target = void (*)(const QByteArray &input);
bool registerTarget(const char *name, Target target);
// The registered target of that name; nullptr when none.
Target target(const QString &name);
} // namespace fuzz

// A broken property stops the run the way a crash does, so libFuzzer keeps the input.
#define FUZZ_CHECK(cond)                                                                          \
    do {                                                                                          \
        if (!(cond)) {                                                                            \
            std::fprintf(stderr, "property broken: %s (%s:%d)\n", #cond, __FILE__, __LINE__);     \
            std::abort();                                                                         \
        }                                                                                         \
    } while (0)

#ifdef VELKO_LIBFUZZER
#define VELKO_FUZZ_TARGET(name)                                                                   \
    static void fuzz_##name(const QByteArray &input);                                             \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)                       \
    {                                                                                             \
        fuzz_##name(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));           \
        return 0;                                                                                 \
    }                                                                                             \
    static void fuzz_##name(const QByteArray &input)
#else
#define VELKO_FUZZ_TARGET(name)                                                                   \
    static void fuzz_##name(const QByteArray &input);                                             \
    [[maybe_unused]] static const bool fuzz_registered_##name =                                   \
        fuzz::registerTarget(#name, &fuzz_##name);                                                \
    static void fuzz_##name(const QByteArray &input)
#endif
