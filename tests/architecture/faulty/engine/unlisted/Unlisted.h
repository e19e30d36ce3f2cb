// A module the order does not list.
#pragma once
