#pragma once
// A fresh scratch folder per test, removed afterwards.
#include <string>

std::string media_test_make_dir(void);
void media_test_remove_dir(const std::string& dir);
bool media_test_write(const std::string& path, const void* bytes, size_t size);
