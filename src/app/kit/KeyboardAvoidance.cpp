/*
 * Supplies the one shared instance, created on first use.
 */
#include "app/kit/KeyboardAvoidance.h"

namespace inkvane {

KeyboardAvoidance& KeyboardAvoidance::shared()
{
    static KeyboardAvoidance component;
    return component;
}

}  // namespace inkvane
