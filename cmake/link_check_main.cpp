// The program of a floor library's link check (SourceFiles/CMakeLists.txt):
// it runs nothing; linking it is the check.
int main() {
	return 0;
}
