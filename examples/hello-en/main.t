// A small program in the English keywords of the script language.
// Run it with scrivrun, e.g.:  scrivrun examples/hello-en greet "\"Lumivaret\""

var greeting = "Hello", runs = 0

function greet(name = "world")
    runs++
    return greeting & ", " & name & "!"
end

function fib(n)
    if (n < 2)
        return n
    end
    return fib(n - 1) + fib(n - 2)
end

// Counts the words of a text given as an array of words.
function wordCounts(words)
    var counts = array()
    foreach (word : words)
        counts[word] = counts[word] + 1
    end
    return counts
end

function describe(n)
    var kind
    select (n % 3)
    case 0
        kind = "fizz"
    case 1
        kind = "one more"
    default
        kind = "two more"
    end
    return n & " is " & kind
end
