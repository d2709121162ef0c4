// placeholder, replaced by the lead's tests
#include <gtest/gtest.h>
