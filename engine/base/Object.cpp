/*
 * Counts references and puts off deletion: an object whose count falls to zero joins a shared
 * pool, and drainPool deletes it if nothing has retained it by then.
 */
#include "base/Object.h"

#include <vector>

namespace eng {

namespace {
std::vector<Object*>& pool() {
    static std::vector<Object*> objects;
    return objects;
}
int64_t& live() {
    static int64_t count = 0;
    return count;
}
}  // namespace

Object::Object() {
    ++live();
    pooled_ = true;
    pool().push_back(this);
}

Object::~Object() { --live(); }

void Object::release() {
    if (--refs_ <= 0 && !pooled_) {
        refs_ = 0;
        pooled_ = true;
        pool().push_back(this);
    }
}

void Object::drainPool() {
    // Deleting may release children, which re-enter the pool: loop until it is empty.
    while (!pool().empty()) {
        std::vector<Object*> batch;
        batch.swap(pool());
        for (Object* o : batch) {
            // Cleared before the count is checked, so an object that survives this pass can enter
            // the pool again on a later release.
            o->pooled_ = false;
            if (o->refs_ <= 0) delete o;
        }
    }
}

int64_t Object::liveCount() { return live(); }

}  // namespace eng
