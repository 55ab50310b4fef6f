/*
 * Maps each window type to a guarded pointer; Slot inserts an empty entry on first lookup, and
 * DestroyAll deletes live windows and clears every entry.
 */
#include "core/Forms.h"

#include <map>

namespace Forms {

static std::map<std::type_index, QPointer<QWidget>> &registry()
{
    static std::map<std::type_index, QPointer<QWidget>> windows;
    return windows;
}

QPointer<QWidget> &Slot(std::type_index type)
{
    return registry()[type];
}

void DestroyAll()
{
    for (auto &[type, window] : registry()) {
        if (window)
            delete window.data();
        window.clear();
    }
}

} // namespace Forms
