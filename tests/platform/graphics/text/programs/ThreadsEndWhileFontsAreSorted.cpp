// Threads that lay text out and end at once, while Pango's fontconfig thread still sorts the fonts
// they asked for. Pango does that sorting on a thread of its own per font map and holds the map
// meanwhile; a thread's end must leave its map to that last reference, not clear the map's caches
// under the sorting thread (which then looks into freed tables: a crash, often a division by zero
// inside GLib's hash table).
//
// The program widens the windows of that race without changing what any call does: it defines
// three functions of the libraries it uses (the dynamic linker takes the program's own first), and
// they pause a little before handing the call on. Pango's fontconfig thread pauses before each sort
// and before each hash-table lookup; the other threads pause after each hash table they destroy.

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <glib.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/graphics/text/AttributedString.h"
#include "platform/graphics/text/Font.h"
#include "platform/graphics/text/TextLayout.h"

namespace {

bool onPangoThread() {
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return std::strstr(name, "pango") != nullptr;
}

// Up to `most` microseconds, different each time.
void pauseUpTo(unsigned most) {
    thread_local std::minstd_rand random(std::hash<std::thread::id>{}(std::this_thread::get_id()));
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (most + 1)));
}

template <class Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

FcFontSet* FcFontSetSort(FcConfig* config, FcFontSet** sets, int nsets, FcPattern* pattern, FcBool trim,
                         FcCharSet** charsets, FcResult* result) {
    using Sort = FcFontSet* (*)(FcConfig*, FcFontSet**, int, FcPattern*, FcBool, FcCharSet**, FcResult*);
    static const Sort sort = next<Sort>("FcFontSetSort");
    pauseUpTo(4000);
    return sort(config, sets, nsets, pattern, trim, charsets, result);
}

gpointer g_hash_table_lookup(GHashTable* table, gconstpointer key) {
    using Lookup = gpointer (*)(GHashTable*, gconstpointer);
    static const Lookup lookup = next<Lookup>("g_hash_table_lookup");
    if (onPangoThread()) pauseUpTo(2000);
    return lookup(table, key);
}

void g_hash_table_destroy(GHashTable* table) {
    using Destroy = void (*)(GHashTable*);
    static const Destroy destroy = next<Destroy>("g_hash_table_destroy");
    destroy(table);
    if (!onPangoThread()) pauseUpTo(3000);
}

}  // extern "C"

namespace {

bool laysOut(double size) {
    pf::TextAttributes attributes;
    attributes.font = pf::Font::systemFontOfSize(size);
    return pf::TextLayout::boundingRect(pf::AttributedString("Größe Über Wärme", attributes), {}).width > 0;
}

}  // namespace

int main() {
    constexpr int kRounds = 8;
    constexpr int kThreads = 3;
    std::atomic<bool> allLaidOut{true};
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([i, &allLaidOut] {
                if (!laysOut(10 + i)) allLaidOut = false;
            });
        }
        if (!laysOut(12 + round)) allLaidOut = false;
        for (std::thread& thread : threads) thread.join();
    }
    if (!allLaidOut) {
        std::puts("some text had no width");
        return 1;
    }
    std::puts("every thread laid its text out and ended");
    return 0;
}
