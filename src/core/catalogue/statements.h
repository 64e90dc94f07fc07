#pragma once

// Every statement the program runs against an open catalogue.
#include "core/catalogue/folder_statements.h"
#include "core/catalogue/item_queries.h"
#include "core/catalogue/item_updates.h"
