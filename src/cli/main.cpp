// Entry point of the quillbox program.
int main() {
  return 0;
}
