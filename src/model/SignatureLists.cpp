/*
 * Builds the one shared object on the first call; later calls return the same one.
 */
#include "model/SignatureLists.h"

namespace inkvane {

SignatureLists& SignatureLists::shared()
{
    static SignatureLists lists;
    return lists;
}

}  // namespace inkvane
