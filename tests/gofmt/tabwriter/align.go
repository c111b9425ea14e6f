// Aligns a stream of cases with text/tabwriter: each case is a line
// "minwidth tabwidth padding padchar flags chunk length" and length bytes of
// text, written in pieces of chunk bytes (all at once when chunk is 0). The
// answer to each case is its output length on a line, then the output.
package main

import (
	"bufio"
	"bytes"
	"fmt"
	"io"
	"os"
	"text/tabwriter"
)

func main() {
	in := bufio.NewReader(os.Stdin)
	out := bufio.NewWriter(os.Stdout)
	defer out.Flush()
	for {
		var minw, tabw, pad, padc, flags, chunk, n int
		if _, err := fmt.Fscan(in, &minw, &tabw, &pad, &padc, &flags, &chunk, &n); err != nil {
			return
		}
		in.ReadByte()
		data := make([]byte, n)
		if _, err := io.ReadFull(in, data); err != nil {
			return
		}
		var b bytes.Buffer
		w := tabwriter.NewWriter(&b, minw, tabw, pad, byte(padc), uint(flags))
		for len(data) > 0 {
			k := chunk
			if k <= 0 || k > len(data) {
				k = len(data)
			}
			w.Write(data[:k])
			data = data[k:]
		}
		w.Flush()
		fmt.Fprintf(out, "%d\n", b.Len())
		out.Write(b.Bytes())
	}
}
