// The preference store's hot path on a real file: single writes and reads, and the shape of a
// protected write (value, check text, salt index plus one digest) and a protected read.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "platform/Md5.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/WriteBatch.h"
#include "support/TempDir.h"

namespace {

using platform::Md5;
using platform::PreferenceStore;

// Stands in for tag, secret and salt in front of the value text; its length is what matters.
const std::string kCheckPrefix = "int_Ab3dEf7hIj9kLm2n_Qw8eRt5y_";

// A store in a fresh temp folder, removed afterwards; a failed open skips the benchmark.
class BenchStore {
public:
    explicit BenchStore(benchmark::State& state) {
        if (!m_store.Open(m_folder.Str())) state.SkipWithError("cannot open a store");
    }
    ~BenchStore() { m_store.Close(); }
    BenchStore(const BenchStore&) = delete;
    BenchStore& operator=(const BenchStore&) = delete;

    PreferenceStore& Store() { return m_store; }

private:
    TempDir m_folder;
    PreferenceStore m_store;
};

// A few hundred other records, about what a player's store holds.
void FillLikeAPlayer(PreferenceStore& store) {
    for (int i = 0; i < 300; ++i) {
        store.SetInt("DB_USER_LEVEL_SCORE_" + std::to_string(1000 + i), i);
        store.SetString("DB_USER_LEVEL_SCORE_" + std::to_string(1000 + i) + "_encryption_check",
                        Md5::Hex(std::to_string(i)));
    }
}

void BM_SetInt(benchmark::State& state) {
    BenchStore bench(state);
    FillLikeAPlayer(bench.Store());
    std::int32_t value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench.Store().SetInt("DB_GOLD", ++value));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetInt);

// A protected write's three rows applied as one batch: one commit, as BM_SetInt.
void BM_ApplyProtectedBatch(benchmark::State& state) {
    BenchStore bench(state);
    FillLikeAPlayer(bench.Store());
    std::int32_t value = 0;
    for (auto _ : state) {
        ++value;
        platform::WriteBatch batch;
        batch.SetInt("DB_GOLD", value);
        batch.SetString("DB_GOLD_encryption_check", Md5::Hex(kCheckPrefix + std::to_string(value)));
        batch.SetInt("DB_GOLD_used_key", value % 5);
        benchmark::DoNotOptimize(bench.Store().Apply(batch));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ApplyProtectedBatch);

void BM_GetInt(benchmark::State& state) {
    BenchStore bench(state);
    FillLikeAPlayer(bench.Store());
    bench.Store().SetInt("DB_GOLD", 1234);
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench.Store().GetInt("DB_GOLD"));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetInt);

void BM_GetString(benchmark::State& state) {
    BenchStore bench(state);
    FillLikeAPlayer(bench.Store());
    bench.Store().SetString("DB_GOLD_encryption_check", Md5::Hex("gold"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench.Store().GetString("DB_GOLD_encryption_check"));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetString);

void BM_Md5Hex(benchmark::State& state) {
    const std::string checkText = kCheckPrefix + "1234";
    for (auto _ : state) {
        benchmark::DoNotOptimize(Md5::Hex(checkText));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Md5Hex);

// Three writes and one digest; state.range(0) = 1 runs them in one transaction.
void BM_ProtectedWriteShape(benchmark::State& state) {
    BenchStore bench(state);
    FillLikeAPlayer(bench.Store());
    PreferenceStore& store = bench.Store();
    const bool grouped = state.range(0) == 1;
    std::int32_t value = 0;
    const auto write = [&store](std::int32_t value) {
        store.SetInt("DB_GOLD", value);
        store.SetString("DB_GOLD_encryption_check", Md5::Hex(kCheckPrefix + std::to_string(value)));
        store.SetInt("DB_GOLD_used_key", value % 5);
    };
    for (auto _ : state) {
        ++value;
        if (grouped) {
            const PreferenceStore::Transaction transaction = store.BeginWrite();
            write(value);
        } else {
            write(value);
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProtectedWriteShape)->ArgName("grouped")->Arg(0)->Arg(1);

// Three reads and one digest; state.range(0) = 1 runs them in one transaction.
void BM_ProtectedReadShape(benchmark::State& state) {
    BenchStore bench(state);
    FillLikeAPlayer(bench.Store());
    PreferenceStore& store = bench.Store();
    store.SetInt("DB_GOLD", 1234);
    store.SetString("DB_GOLD_encryption_check", Md5::Hex(kCheckPrefix + "1234"));
    store.SetInt("DB_GOLD_used_key", 3);
    const bool grouped = state.range(0) == 1;
    const auto read = [&store] {
        const std::int32_t value = store.GetInt("DB_GOLD");
        const std::int32_t salt = store.GetInt("DB_GOLD_used_key");
        const std::string check = store.GetString("DB_GOLD_encryption_check");
        benchmark::DoNotOptimize(salt);
        benchmark::DoNotOptimize(check == Md5::Hex(kCheckPrefix + std::to_string(value)));
    };
    for (auto _ : state) {
        if (grouped) {
            const PreferenceStore::Transaction transaction = store.BeginRead();
            read();
        } else {
            read();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProtectedReadShape)->ArgName("grouped")->Arg(0)->Arg(1);

}  // namespace
