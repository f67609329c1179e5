// A second source file: its functions and globals are visible from main.t.

var limit = 10

function sumTo(n)
    var total = 0
    for (var i = 1; i <= n; i++)
        if (i > limit * 100)
            break
        end
        total = total + i
    end
    return total
end
