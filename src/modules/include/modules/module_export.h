// Marks what a module exports; everything else in a module stays hidden.
#pragma once

#define BRONDEL_MODULE_EXPORT __attribute__((visibility("default")))
