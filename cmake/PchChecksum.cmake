# Writes the checksum file of the shared precompiled header: the header's text and what it was
# compiled with (compiler, Qt, flags). cmake -DHEADER=.. -DINPUTS=.. -DOUTPUT=.. -P PchChecksum.cmake
file(SHA256 ${HEADER} header_sum)
string(SHA256 sum "${header_sum} ${INPUTS}")
file(WRITE ${OUTPUT} "${sum}\n")
