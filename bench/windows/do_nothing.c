/* The floor of a program's start under Windows: a program that does
 * nothing, linked as quillbox.exe is (statically, wide entry point). */
int wmain(void) {
  return 0;
}
