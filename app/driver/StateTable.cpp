#include "driver/StateTable.h"

#include "shell/StateTable.h"
#include "storage/PreferenceStore.h"

using nlohmann::json;

json stateJson() {
    json out = json::object();
    // Array entries are settable one by one; the array is printed whole, as the game declares it.
    for (const StateVar& v : gameStateTable())
        if (v.get && v.name.find('[') == std::string::npos) out[v.name] = v.get();
    return out;
}

SetResult setState(const std::string& name, const std::string& value) {
    const StateVar* v = findStateVar(name);
    if (!v || !v->get) return SetResult::UnknownName;
    if (!v->set) return SetResult::ReadOnly;
    if (!v->set(value)) return SetResult::BadValue;
    if (v->store) {
        v->store();
        eng::PreferenceStore::instance().flush();
    }
    return SetResult::Ok;
}
