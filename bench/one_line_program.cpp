// The yardstick for start-up times: a trivial dynamically linked C++ program that prints one line.
#include <iostream>

int main() { std::cout << "one line\n"; }
