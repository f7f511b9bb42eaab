#include "framework/Singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

std::atomic<int> constructed{0};

class Registry : public Pellorin::Singleton<Registry> {
public:
    Registry() { ++constructed; }
    int value = 0;
};

struct PlainCounter {
    int count = 0;
};

TEST(Singleton, InstanceIsMadeOnceAtFirstAccess) {
    EXPECT_EQ(constructed.load(), 0);
    Registry& first = Registry::Instance();
    EXPECT_EQ(constructed.load(), 1);
    first.value = 42;
    EXPECT_EQ(&Registry::Instance(), &first);
    EXPECT_EQ(Registry::Instance().value, 42);
    EXPECT_EQ(constructed.load(), 1);
}

TEST(Singleton, WorksForATypeThatDoesNotDeriveFromIt) {
    Pellorin::Singleton<PlainCounter>::Instance().count += 2;
    Pellorin::Singleton<PlainCounter>::Instance().count += 3;
    EXPECT_EQ(Pellorin::Singleton<PlainCounter>::Instance().count, 5);
}

std::atomic<int> racyMade{0};
struct Racy {
    Racy() { ++racyMade; }
};

TEST(Singleton, ConcurrentFirstAccessGivesOneObject) {
    std::vector<std::thread> threads;
    std::vector<Racy*> seen(8, nullptr);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&seen, i] { seen[i] = &Pellorin::Singleton<Racy>::Instance(); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(racyMade.load(), 1);
    for (auto* p : seen) EXPECT_EQ(p, seen[0]);
}

}  // namespace
