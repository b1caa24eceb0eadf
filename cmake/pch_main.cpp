// The program that carries the precompiled header every test reuses.
int main() { return 0; }
